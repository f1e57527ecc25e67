#pragma once

#include <vector>

#include "synths/synth_engine.h"

namespace lr8::synths {

// The brown engine's 54 parameters in panel order (the base appends "trim").
// Each control id is the core control slot it drives; -2 marks the delay.
std::vector<ParamInfo> brownParamTable();

}  // namespace lr8::synths
