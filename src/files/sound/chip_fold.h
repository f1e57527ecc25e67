#pragma once

#include <string>

#include "files/sound/sound.h"
#include "synths/slot/chip_settings.h"

namespace lr8::files {

// With chip mode on, sets the engine parameters that turn the engine into a
// chip voice of the chosen wave (creating missing entries); nothing when chip
// mode is off or for an engine without a table.
void foldChipIntoParams(const std::string& engineId, ParamValues& params,
                        const synths::ChipSettings& chip);

}  // namespace lr8::files
