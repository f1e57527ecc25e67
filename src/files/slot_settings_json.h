#pragma once

#include "files/slot_settings.h"
#include "json/value.h"

// The JSON blocks of a slot's voice, chip and reverb records, as projects, the
// session and styles store them beside the slot's sound. The readers never
// fail: a bad or missing member keeps its default.
namespace lr8::files {

// Read over the given defaults; a value that is not an object gives them back.
VoiceSettings readVoiceSettings(const json::Value* value, const VoiceSettings& defaults);
json::Value voiceSettingsToJson(const VoiceSettings& settings);

// Read over the defaults of a new slot.
ChipSettings readChipSettings(const json::Value* value);
json::Value chipSettingsToJson(const ChipSettings& settings);

// Read over the defaults of a new slot.
ReverbSettings readReverbSettings(const json::Value* value);
json::Value reverbSettingsToJson(const ReverbSettings& settings);

}  // namespace lr8::files
