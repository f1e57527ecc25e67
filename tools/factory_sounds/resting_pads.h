#pragma once

#include <string_view>

#include "synths/pad_adjusted_params.h"

namespace lr8::tools {

// Where the four character pads of a factory preset rest: off centre for the
// presets that are set up with a pad already moved, centred for all others.
synths::PadPositions restingPads(std::string_view rowName);

}  // namespace lr8::tools
