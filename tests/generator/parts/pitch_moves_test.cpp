#include "generator/parts/pitch_moves.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/idea_builder.h"

namespace lr8::app {
namespace {

using Q = ChordQuality;
const std::vector<double> kCMajor = {0, 2, 4, 5, 7, 9, 11};

TEST(SnapToPitchClasses, NearestMemberTiesGoDown) {
    struct Case {
        double x;
        std::vector<double> set;
        double expected;
    };
    const Case cases[] = {
        {61, {0, 2}, 60},        // C# between C and D: down
        {60, {0, 4, 7}, 60},     // already in
        {66, {0, 4, 7}, 67},     // F# nearer G
        {62, {0, 4, 7}, 60},     // D: C and E both 2 away, down wins
        {61, {9}, 57},           // 4 down beats 8 up
        {60, {6}, 54},           // a tritone both ways: down
        {60, {}, 60},            // nothing to snap to
        {60.5, {0, 4, 7}, 60.5}, // a fractional pitch has no class in the set
    };
    for (const Case& c : cases) EXPECT_EQ(snapToPitchClasses(c.x, c.set), c.expected) << c.x;
}

TEST(StepInScale, SnapsThenStepsThroughTheSet) {
    struct Case {
        double x, n, expected;
    };
    const Case cases[] = {
        {61, 0, 60},   // only snaps
        {60, -1, 59},  // from a scale tone to the next lower one
        {60, 1, 62}, {60, 3, 65}, {64, 1, 65}, {60, -3, 55},
    };
    for (const Case& c : cases) EXPECT_EQ(stepInScale(c.x, c.n, kCMajor), c.expected) << c.x << " " << c.n;
    // An empty set: each step gives up after 12 semitones.
    EXPECT_EQ(stepInScale(60, 2, {}), 84);
}

TEST(FitNotesToChords, ChordTonesOnTheBeatScaleOffItThenFolded) {
    const IdeaAnalysis analysis = test::chordAnalysis(0, false, {{0, 16, 0, Q::maj}});
    const IdeaNotes notes = {test::ideaNote(0, 1, 70), test::ideaNote(2, 1, 70), test::ideaNote(4, 1, 25),
                             {3.995, 2, 66, NAN}};
    const IdeaNotes fitted = fitNotesToChords(analysis, 0, notes, 26, 55);
    // 70 on the beat: chord tones 69..71 absent, 72 nearest going down first
    // then up at each distance -> 72, folded into 26..55 -> 48.
    EXPECT_EQ(fitted[0].pitch, 48);
    EXPECT_EQ(fitted[1].pitch, 45);  // off the beat the scale holds A: 69, folded to 45
    EXPECT_EQ(fitted[2].pitch, 36);  // C# on beat -> C 24 -> raised to 36
    EXPECT_EQ(fitted[3].pitch, 55);  // 3.995 counts as on the beat: F# -> G 67 -> 55
    EXPECT_EQ(fitted[3].start, 3.995);
    EXPECT_EQ(fitted[3].length, 2);
    EXPECT_TRUE(std::isnan(fitted[3].velocity));

    // A pitch far outside the range folds without stepping octave by octave.
    const IdeaNotes far = fitNotesToChords(analysis, 0, {test::ideaNote(0, 1, 1.2e11)}, 26, 55);
    EXPECT_GE(far[0].pitch, 26 - 12);
    EXPECT_LE(far[0].pitch, 55);
}

TEST(TransposeToBar, TheShortWayBetweenChordRoots) {
    const IdeaAnalysis analysis =
        test::chordAnalysis(0, false, {{0, 16, 0, Q::maj}, {0, 16, 7, Q::maj}, {0, 16, 5, Q::maj}, {0, 16, 6, Q::dim}});
    const IdeaNotes notes = {test::ideaNote(0, 1, 60), test::ideaNote(2, 1, 64)};
    struct Case {
        int a, b;
        double shift;
    };
    const Case cases[] = {{0, 1, -5}, {0, 2, 5}, {1, 0, 5}, {0, 3, 6}, {3, 0, 6}, {0, 0, 0}};
    for (const Case& c : cases) {
        const IdeaNotes moved = transposeToBar(analysis, notes, c.a, c.b);
        EXPECT_EQ(moved[0].pitch, 60 + c.shift) << c.a << "->" << c.b;
        EXPECT_EQ(moved[1].pitch, 64 + c.shift);
    }
}

TEST(MirrorMotif, MirrorsAroundTheFirstPitchAndLandsOnTheRoot) {
    IdeaAnalysis analysis = test::chordAnalysis(0, false, {});
    analysis.chords.push_back({{0, 8, 0, Q::maj}, {8, 16, 9, Q::min}});
    const IdeaNotes notes = {test::ideaNote(0, 1, 64), test::ideaNote(2, 1, 67), test::ideaNote(4, 1, 65)};
    const IdeaNotes at16 = mirrorMotif(analysis, notes, 0, 16);
    EXPECT_EQ(at16[0].pitch, 64);
    EXPECT_EQ(at16[1].pitch, 61);
    EXPECT_EQ(at16[2].pitch, 57);  // 63 snapped to A (chord at 15): 57 is 6 down, 69 is 6 up: down
    const IdeaNotes at8 = mirrorMotif(analysis, notes, 0, 8);
    EXPECT_EQ(at8[2].pitch, 60);  // chord at 7 is C: 63 -> 60
    EXPECT_TRUE(mirrorMotif(analysis, {}, 0, 16).empty());
}

}  // namespace
}  // namespace lr8::app
