#pragma once

#include <string>

#include "generator/idea_snapshot.h"

namespace lr8::app {

// The role a part plays: from its slot's role name, else guessed from its
// notes ("chords" for stacked onsets, "bass" low, "pad" long, else "melody");
// empty for a part without notes.
std::string partRole(const IdeaPart& part);

}  // namespace lr8::app
