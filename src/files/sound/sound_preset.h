#pragma once

#include <string>

#include "files/sound/sound.h"
#include "json/value.h"

// The sound preset text, a JSON object whose "format" is "lyrane8.sound": the
// factory presets, user preset files, IMPORT and EXPORT, and (as a value) the
// slot blocks of projects, the session and styles.
namespace lr8::files {

// The preset text of a sound: two-space indented JSON and one line break.
// Version 2 (with "pads") when a pad is off centre or the sound has pad
// overrides, else version 1.
std::string soundPresetText(const Sound& sound);

// Reads a preset. On success sound is replaced whole; on a refusal it is left
// as it was and error (when given) receives the reason.
bool readSoundPreset(const std::string& text, Sound& sound, std::string* error = nullptr);

// A JSON object read as a preset (the reason is dropped); any other kind gives
// false and leaves sound untouched.
bool readSoundValue(const json::Value& value, Sound& sound);

// The preset text of the sound as a value (an object).
json::Value soundToJson(const Sound& sound);

}  // namespace lr8::files
