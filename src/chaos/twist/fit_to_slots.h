#pragma once

#include <vector>

#include "chaos/line_analysis.h"
#include "chaos/recipes/recipe.h"
#include "chaos/twist_context.h"

namespace lr8::chaos {

// What the fitting did, for the report.
struct FitStats {
    int fitted = 0;  // notes whose pitch the fitting changed
    int colourKept = 0;
    int colourReverted = 0;
};

// Fits a twisted line to what the other slots play: a bass onto the kicks, a
// lead out of another slot's onsets, clashing colour notes taken back, and
// every changed note onto the nearest pitch that suits the sounding harmony
// and the key (following the reference contour when it matters). Notes the
// twist left alone stay. Returns the notes sorted by start.
std::vector<LineNote> fitToSlots(std::vector<LineNote> notes, const std::vector<LineNote>& before, double loopLength,
                                 const Context& context, const KeyFit& key, const Keep& keep,
                                 const std::vector<bool>& changedFlags, const std::vector<double>& prePitches,
                                 FitStats* stats, const std::vector<LineNote>* invertedLine);

// The root a set of pitch classes suggests: thirds, a fifth and a seventh
// above it score; ties go to the lower pitch class; -1 for an empty set.
double bestRoot(const std::vector<double>& pitchClasses);

}  // namespace lr8::chaos
