#pragma once

#include <array>
#include <optional>
#include <vector>

#include "generator/gen_mood.h"
#include "generator/idea_snapshot.h"

namespace lr8::app {

enum class ChordQuality { maj, min, dim };

// One chord inside a bar, from step `start` to step `end`.
struct ChordSpan {
    double start = 0;
    double end = 0;
    double root = 0;  // pitch class 0..11
    ChordQuality quality = ChordQuality::maj;
};

using BarChords = std::vector<ChordSpan>;

// What every part generator reads of the idea: key, harmony per bar, groove.
struct IdeaAnalysis {
    double root = 0;  // key root, pitch class 0..11
    bool minor = false;
    std::vector<BarChords> chords;  // per bar: one or two chords in time order
    std::array<double, 16> stepWeights{};  // groove profile of the steps of a bar
    std::vector<std::vector<double>> kicks;      // per bar: steps with a kick
    std::vector<std::vector<double>> backbeats;  // per bar: steps with a snare or clap
    bool modeMinor = false;  // the mode the part generators use
    bool flipped = false;    // one variation turned the mode round
};

// Semitones above the root, scale degrees 1..7, and the chord on each degree.
inline constexpr std::array<double, 7> kMajorScale = {0, 2, 4, 5, 7, 9, 11};
inline constexpr std::array<double, 7> kMinorScale = {0, 2, 3, 5, 7, 8, 10};
inline constexpr std::array<ChordQuality, 7> kMajorDegreeChords = {
    ChordQuality::maj, ChordQuality::min, ChordQuality::min, ChordQuality::maj,
    ChordQuality::maj, ChordQuality::min, ChordQuality::dim};
inline constexpr std::array<ChordQuality, 7> kMinorDegreeChords = {
    ChordQuality::min, ChordQuality::dim, ChordQuality::maj, ChordQuality::min,
    ChordQuality::min, ChordQuality::maj, ChordQuality::maj};

// Semitones of the root, third and fifth above the chord root.
std::array<double, 3> chordShape(ChordQuality quality);

// The best chord found in a window of a bar.
struct DetectedChord {
    double root = 0;
    ChordQuality quality = ChordQuality::maj;
    double score = 0;
};

// The chord the notes of bar `bar` sound in the window [from, to), weighed by
// their parts' roles and the overlap; none when they weigh below 0.5. Reads
// the key already in the analysis.
std::optional<DetectedChord> detectChord(const IdeaSnapshot& idea, const IdeaAnalysis& analysis, int bar,
                                         double from, double to);

// Key, chords of every bar (invented where the idea has no harmony), groove
// weights, kicks and backbeats. Only the mood's valence is read.
IdeaAnalysis analyseIdea(const IdeaSnapshot& idea, const GenMood& mood);

}  // namespace lr8::app
