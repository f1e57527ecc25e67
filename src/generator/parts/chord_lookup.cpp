/*
 * Read-only lookups from the idea's analysis to chords and pitch classes. A bar index out of range
 * or a bar without chords yields a default chord, so callers need no check of their own.
 */
#include "generator/parts/chord_lookup.h"

#include <cmath>

#include "chaos/pitch_class.h"

namespace lr8::app {

namespace {

bool hasChords(const IdeaAnalysis& analysis, int bar) {
    return bar >= 0 && bar < static_cast<int>(analysis.chords.size()) && !analysis.chords[bar].empty();
}

}  // namespace

ChordSpan chordAt(const IdeaAnalysis& analysis, int bar, double x) {
    if (!hasChords(analysis, bar)) return {};
    const BarChords& chords = analysis.chords[bar];
    for (const ChordSpan& chord : chords) {
        // The end is exclusive: with chords 0..8 and 8..16, x = 8 finds the second. This relies on
        // the chords being in time order.
        if (chord.end > x) return chord;
    }
    return chords.back();
}

ChordSpan firstChord(const IdeaAnalysis& analysis, int bar) {
    return hasChords(analysis, bar) ? analysis.chords[bar].front() : ChordSpan{};
}

// Adding 3 makes A the lowest: root 9 gives 33, root 0 gives 36 and root 8 gives 44.
double bassRoot(const ChordSpan& chord) { return 33 + std::fmod(chord.root + 3, 12); }

std::vector<double> chordTones(const ChordSpan& chord) {
    std::vector<double> tones;
    for (double interval : chordShape(chord.quality)) tones.push_back(chaos::pitchClass(chord.root + interval));
    return tones;
}

std::vector<double> scalePitchClasses(const IdeaAnalysis& analysis) {
    std::vector<double> pcs;
    for (double degree : analysis.modeMinor ? kMinorScale : kMajorScale) {
        pcs.push_back(chaos::pitchClass(degree + analysis.root));
    }
    return pcs;
}

}  // namespace lr8::app
