#include "generator/parts/chord_lookup.h"

#include <gtest/gtest.h>

#include "support/idea_builder.h"

namespace lr8::app {
namespace {

using Q = ChordQuality;

TEST(ChordAt, FirstChordEndingAfterThePositionElseTheLast) {
    IdeaAnalysis analysis = test::chordAnalysis(0, false, {});
    analysis.chords.push_back({{0, 8, 0, Q::maj}, {8, 16, 7, Q::maj}});
    struct Case {
        double x;
        double root;
    };
    const Case cases[] = {{0, 0}, {7.9, 0}, {8, 7}, {15, 7}, {40, 7}, {-3, 0}};
    for (const Case& c : cases) EXPECT_EQ(chordAt(analysis, 0, c.x).root, c.root) << c.x;
    // A bar the analysis does not hold gives a default chord instead of a crash.
    EXPECT_EQ(chordAt(analysis, 5, 0).root, 0);
}

TEST(ChordFunctions, BassRootTonesAndScale) {
    EXPECT_EQ(bassRoot({0, 16, 9, Q::min}), 33);   // A1
    EXPECT_EQ(bassRoot({0, 16, 8, Q::maj}), 44);   // G#2
    EXPECT_EQ(bassRoot({0, 16, 0, Q::maj}), 36);   // C2

    struct Case {
        ChordSpan chord;
        std::vector<double> tones;
    };
    const Case cases[] = {{{0, 16, 0, Q::maj}, {0, 4, 7}},
                          {{0, 16, 9, Q::min}, {9, 0, 4}},
                          {{0, 16, 11, Q::dim}, {11, 2, 5}}};
    for (const Case& c : cases) EXPECT_EQ(chordTones(c.chord), c.tones);

    IdeaAnalysis analysis = test::chordAnalysis(2, false, {});
    EXPECT_EQ(scalePitchClasses(analysis), (std::vector<double>{2, 4, 6, 7, 9, 11, 1}));
    analysis.modeMinor = true;  // the generators' mode, not the found key's, picks the table
    EXPECT_EQ(scalePitchClasses(analysis), (std::vector<double>{2, 4, 5, 7, 9, 10, 0}));
}

}  // namespace
}  // namespace lr8::app
