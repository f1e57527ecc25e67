#pragma once

#include <vector>

#include "generator/idea_analysis.h"

namespace lr8::app {

// The nearest pitch to x whose pitch class is in the set, looking at most 6
// semitones away, below before above; x itself when none is that near.
double snapToPitchClasses(double x, const std::vector<double>& pcs);

// x snapped into the set, then moved n steps of the set up (n > 0) or down;
// one step goes at most 12 semitones.
double stepInScale(double x, double n, const std::vector<double>& pcs);

// Each note's pitch snapped to the chord tones (on a beat) or the scale (off
// it), then folded by octaves into low..high, raising before lowering.
IdeaNotes fitNotesToChords(const IdeaAnalysis& analysis, int bar, const IdeaNotes& notes, double low,
                           double high);

// The notes moved by the interval between the first chord roots of bars a
// and b, taken the short way (at most a tritone up, else down).
IdeaNotes transposeToBar(const IdeaAnalysis& analysis, const IdeaNotes& notes, int a, int b);

// The notes mirrored around the first note's pitch; the last one then lands
// on the root of the chord sounding just before position x.
IdeaNotes mirrorMotif(const IdeaAnalysis& analysis, const IdeaNotes& notes, int bar, double x);

}  // namespace lr8::app
