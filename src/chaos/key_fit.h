#pragma once

#include <array>
#include <vector>

#include "chaos/line_analysis.h"
#include "chaos/twist_context.h"

namespace lr8::chaos {

// Pearson correlation of the first a.size() values of a and b; 0 when a
// variance is 0 or NaN.
double correlation(const std::vector<double>& a, const std::vector<double>& b);

// The best-correlating major or minor key of twelve pitch-class weights
// against the probe-tone profiles; ties keep the lowest root, major first.
KeyFit fitKey(const std::vector<double>& weights);

// Each note whose pitch class is a whole number weighs max(length, 0.25).
std::vector<double> pitchClassWeights(const std::vector<LineNote>& notes);

KeyFit estimateKey(const std::vector<LineNote>& notes);

// The line's key heard together with the other slots; a scale the context
// gives replaces the fitted one.
KeyFit fitKeyWithContext(const std::vector<LineNote>& notes, const Context& context);

}  // namespace lr8::chaos
