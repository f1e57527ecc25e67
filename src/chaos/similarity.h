#pragma once

#include <string>
#include <vector>

#include "chaos/line_analysis.h"

namespace lr8::chaos {

// How much of line A is left in line B, from 0 to 1, judged by the family that
// changed it: "rhythm" by onsets and gaps, "melody" by pitches, intervals and
// contour, anything else by all of them.
double similarity(const Analysis& a, const Analysis& b, const std::string& family);

// Cosine of the two lines' gap histograms (gaps in quarter steps).
double rhythmSimilarity(const Analysis& a, const Analysis& b);

// Cosine over the shared length; 1 when both have no magnitude, 0 when only one has.
double cosineSimilarity(const std::vector<double>& a, const std::vector<double>& b);

// Length of the longest common subsequence under exact equality.
double lcsLength(const std::vector<double>& a, const std::vector<double>& b);

// The distinct values, whole numbers 0..4294967294 first ascending, the rest
// in order of first appearance: how an object lists number-named keys.
std::vector<double> orderedKeys(const std::vector<double>& values);

}  // namespace lr8::chaos
