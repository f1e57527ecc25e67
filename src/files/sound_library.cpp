#include "files/sound_library.h"

namespace lr8::files {

// The library holds no sounds yet, so every role gets the Init sound.
Sound defaultSoundForRole(const std::string&) { return Sound{}; }

// Sounds carry no voice parameters yet: a new slot's voice settings.
VoiceSettings voiceSettingsOfSound(const Sound&) { return VoiceSettings{}; }

}  // namespace lr8::files
