#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "model/pattern.h"

namespace lr8::model {

struct ScaleRow {
    std::int32_t scale;
    const char* name;  // as the scale select shows it
    std::array<int, 8> intervals;
    int count;  // intervals used
};

// Scale 0 ("Chromatic") maps nothing and is not in the table.
inline constexpr std::array<ScaleRow, 6> kScales = {{
    {1, "Major", {0, 2, 4, 5, 7, 9, 11}, 7},
    {2, "Nat. Minor", {0, 2, 3, 5, 7, 8, 10}, 7},
    {3, "Harm. Minor", {0, 2, 3, 5, 7, 8, 11}, 7},
    {4, "Whole Tone", {0, 2, 4, 6, 8, 10}, 6},
    {5, "Pentatonic", {0, 2, 4, 7, 9}, 5},
    {6, "Diminished", {0, 2, 3, 5, 6, 8, 9, 11}, 8},
}};

// Semitone offsets within one octave per scale number; numbers not in the map
// are chromatic.
const std::map<std::int32_t, std::vector<int>>& scaleIntervals();

// Pitch of a step degree: degrees wrap after octaveSpan octaves, map through
// the scale and sit an octave above note 0 plus noteOffset. NaN when the
// numbers give no degree.
double degreeToPitch(double degree, const PatternPart& part);

}  // namespace lr8::model
