#pragma once

#include <vector>

#include "generator/idea_analysis.h"

namespace lr8::app {

// The chord sounding at position x of the bar: the first whose end lies
// beyond x, else the bar's last one (a default chord for a bar without any).
ChordSpan chordAt(const IdeaAnalysis& analysis, int bar, double x);

// The bar's first chord (a default chord for a bar without any).
ChordSpan firstChord(const IdeaAnalysis& analysis, int bar);

// The chord's root between A1 (33) and G#2 (44).
double bassRoot(const ChordSpan& chord);

// The chord's three pitch classes: root, third, fifth.
std::vector<double> chordTones(const ChordSpan& chord);

// The seven pitch classes of the key in the mode the generators use.
std::vector<double> scalePitchClasses(const IdeaAnalysis& analysis);

}  // namespace lr8::app
