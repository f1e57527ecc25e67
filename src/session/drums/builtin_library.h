#pragma once

#include <string>

#include "json/value.h"

namespace lr8::app {

// The text of a built-in library ("drum_beats", "drum_kits"), or an empty text
// when there is no library of that name. Any thread.
std::string builtinLibraryText(const char* name);

// The library parsed once and kept for the life of the program; a name without
// a library (or a text that does not parse) gives null. The value never changes
// and never moves, so the reference stays valid. Any thread.
const json::Value& loadBuiltinLibrary(const char* name);

// The beat library: an array of {"style", "name", "bpm", "lanes"}, indexed by
// beat number. Any thread.
const json::Value& builtinDrumBeats();

// The kit library: an array of {"name", "about", "voices", "echo"}, indexed by
// kit number. Any thread.
const json::Value& builtinDrumKits();

}  // namespace lr8::app
