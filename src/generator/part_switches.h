#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "chaos/seeded_generator.h"
#include "generator/gen_state.h"
#include "generator/idea_snapshot.h"

namespace lr8::app {

using PartSwitches = std::map<std::string, bool>;

// The switch exists and is on.
bool partSwitchOn(const PartSwitches& switches, const std::string& role);

// There are generator state and an idea of at least one bar, and some part is
// switched on: GENERATE has something to do.
bool anyPartSwitchOn(const std::shared_ptr<GenState>& gen, const std::shared_ptr<IdeaSnapshot>& idea);

// The word at (floor(2 × draw) + level + offset) mod the list's size; one draw.
std::string pickStyle(int level, const chaos::Generator& random, const std::vector<std::string>& words,
                      int offset);

// "Bass", "Chords", "Melody", "Pad", "Perc"; "Drums" for any other word.
std::string partLabel(const std::string& role);

}  // namespace lr8::app
