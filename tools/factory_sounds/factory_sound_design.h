#pragma once

#include <map>
#include <string>
#include <vector>

#include "files/sound/sound.h"

namespace lr8::tools {

struct FactorySound {
    std::string rowName;  // "Bass/Amber Bassline"
    files::Sound sound;
};

// Output trim (0..1, 0.5 unity) by row name, from levels.txt; rows without an
// entry play at unity.
using LevelTable = std::map<std::string, double>;

// The 768 factory sounds in table order: for each row the archetype of its
// last word, shaped by its other words, played by the engine chosen for it,
// tagged from what it plays and trimmed to the common loudness.
std::vector<FactorySound> designFactorySounds(const LevelTable& levels);

}  // namespace lr8::tools
