#pragma once

#include <string>
#include <vector>

#include "files/sound/sound.h"
#include "files/sound/sound_library.h"
#include "synths/synth_engine.h"

// The four slot roles' tag words and the sound a slot gets for its role.
namespace lr8::files {

// The tag words of "BASS", "CHORDS", "LEAD" or "PAD" in table order; none for
// any other text.
std::vector<std::string> roleTags(const std::string& role);

// For each word of the role in order, the first of sounds tagged exactly with
// it; else "Init" on a new "bobby" engine with every parameter at its default.
Sound defaultSoundForRole(const std::string& role,
                          const std::vector<Sound>& sounds = SoundLibrary::instance().all());

// A sound named `name` holding every parameter of the engine at its current value.
Sound soundFromEngine(const synths::SynthEngine& engine, const std::string& name);

}  // namespace lr8::files
