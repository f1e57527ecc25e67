#pragma once

#include "files/sound/voice_settings.h"
#include "synths/slot/chip_settings.h"
#include "synths/slot/reverb_settings.h"

// The three small records each slot keeps beside its sound. Chip and reverb
// settings are the slot host's own records.
namespace lr8::files {

using synths::ChipSettings;
using synths::ReverbSettings;

}  // namespace lr8::files
