#pragma once

#include <string>

#include "files/slot_settings.h"
#include "files/sound.h"

namespace lr8::files {

// The first library sound tagged with the role, else an "Init" sound of the
// default engine.
Sound defaultSoundForRole(const std::string& role);

// The voice settings that a sound's own parameters imply.
VoiceSettings voiceSettingsOfSound(const Sound& sound);

}  // namespace lr8::files
