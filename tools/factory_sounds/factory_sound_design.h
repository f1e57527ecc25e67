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

// What the generator measured of a row when it last rendered it: the output
// trim (0..1, 0.5 unity) that matches its loudness, and the spectral centroid
// of its held note in Hz, which the words "bright" and "dark" are read from.
struct Measured {
    double trim = 0.5;
    double centroidHz = 0.0;
};

// By row name, from levels.txt; rows without an entry play at unity and earn
// no brightness word.
using LevelTable = std::map<std::string, Measured>;

// The 768 factory sounds in table order: for each row the archetype of its
// last word, shaped by its other words, played by the engine chosen for it,
// tagged from what it plays and how bright it measured, and trimmed to the
// common loudness.
std::vector<FactorySound> designFactorySounds(const LevelTable& levels);

}  // namespace lr8::tools
