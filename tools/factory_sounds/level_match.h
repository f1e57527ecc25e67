#pragma once

#include <vector>

#include "tools/factory_sounds/factory_sound_design.h"

namespace lr8::tools {

// The loudness every factory sound is trimmed to (test::loudnessDb), dBFS.
inline constexpr double kTargetLevelDb = -20.0;

// Plays every sound as the listening test does (C3 for basses, C4 for the
// rest, one second held) with its trim at unity and gives each row the trim
// that brings its loudness to kTargetLevelDb, and its held note's centroid.
LevelTable measureLevels(const std::vector<FactorySound>& sounds);

}  // namespace lr8::tools
