/*
 * Checks the raw phrase from growPhrase first, then finished melodies from makeMelodyPart, with
 * and without material. Scripted draws fix the one phrase whose pitches are tested exactly; the
 * other tests use a seeded generator and assert properties that do not depend on particular draws,
 * such as register, rhythm and which bars stay empty.
 */
#include "generator/parts/melody_part.h"

#include <gtest/gtest.h>

#include "support/chaos_lines.h"
#include "support/idea_builder.h"

namespace lr8::app {
namespace {

using Q = ChordQuality;

// The same chord fills every bar, so differences between bars do not come from the harmony.
struct MelodyFixture {
    IdeaSnapshot idea;
    IdeaAnalysis analysis;

    MelodyFixture(int bars, const ChordSpan& chord) : idea(test::emptyIdea(bars)) {
        analysis = test::chordAnalysis(0, false, std::vector<ChordSpan>(bars, chord));
    }
};

TEST(GrowPhrase, FirstPitchAtTheRegisterCentreAtZeroMood) {
    MelodyFixture f(1, {0, 16, 7, Q::maj});  // G major holds 71
    test::ScriptedDraws draws({});          // all zero: every step gets a note, contour "arch"
    const PartRequest request{f.analysis, {0, 0}, f.idea, nullptr, draws.generator, "AABA", 0.5};
    // This is the phrase before finishing: pitches may lie up to an octave outside 60 to 81, and
    // the last note has length 99, far past the bar's sixteen steps.
    const IdeaNotes phrase = growPhrase(request, 0, 60, 81);
    ASSERT_EQ(phrase.size(), 16u);
    EXPECT_EQ(phrase[0].pitch, 71);
    EXPECT_EQ(phrase[1].pitch, 72);  // arch: up by one scale step first
    EXPECT_EQ(phrase[15].length, 99);
    for (const IdeaNote& n : phrase) {
        EXPECT_GE(n.pitch, 60 - 12);
        EXPECT_LE(n.pitch, 81 + 12);
    }
}

TEST(MelodyPart, StartsWithinAHundredthCollapseToOne) {
    MelodyFixture f(1, {0, 16, 0, Q::maj});
    // The starts are deliberately out of order: unless sorting comes before the collapse, 1.004
    // would be met first and kept instead of 1.0.
    const PartBars material = {{{0, 1, 72, 0.8}, {1.004, 1, 76, 0.8}, {1.0, 1, 74, 0.8}}};
    const chaos::Generator random = chaos::makeMulberry32(9);
    const PartBars bars = makeMelodyPart({f.analysis, {0, 0}, f.idea, &material, random, "none", 0});
    ASSERT_EQ(bars[0].size(), 2u);
    EXPECT_EQ(bars[0][1].start, 1);  // 1.0 sorts before 1.004 and stays
}

TEST(MelodyPart, NewMaterialGrowsThenAnswersAndSequences) {
    MelodyFixture f(4, {0, 16, 0, Q::maj});
    for (const char* style : {"AABA", "answer", "develop", "sequence"}) {
        // A new generator with the same seed gives each style the same sequence of draws.
        const chaos::Generator random = chaos::makeMulberry32(21);
        const PartBars bars = makeMelodyPart({f.analysis, {0, 0}, f.idea, nullptr, random, style, 0.5});
        ASSERT_EQ(bars.size(), 4u);
        for (const IdeaNotes& bar : bars) {
            ASSERT_FALSE(bar.empty()) << style;
            for (const IdeaNote& n : bar) {
                EXPECT_GE(n.pitch, 60) << style;
                EXPECT_LE(n.pitch, 81) << style;
                EXPECT_LT(n.start, 16);
                EXPECT_GE(n.length, 0.5);
            }
        }
        // With one chord throughout, an even bar repeats the first phrase's rhythm.
        ASSERT_EQ(bars[2].size(), bars[0].size()) << style;
        for (std::size_t i = 0; i < bars[0].size(); ++i) EXPECT_EQ(bars[2][i].start, bars[0][i].start);
    }
}

TEST(MelodyPart, OwnMaterialLeavesEarlierEmptyBarsEmpty) {
    MelodyFixture f(3, {0, 16, 0, Q::maj});
    // Only the middle bar has notes. Bar 0 has nothing before it to answer and stays empty, while
    // bar 2 can build on bar 1.
    const PartBars material = {{}, {{0, 2, 72, 0.8}, {4, 2, 76, 0.8}}, {}};
    const chaos::Generator random = chaos::makeMulberry32(4);
    const PartBars bars = makeMelodyPart({f.analysis, {0, 0}, f.idea, &material, random, "vary", 1});
    EXPECT_TRUE(bars[0].empty());
    ASSERT_EQ(bars[1].size(), 2u);
    EXPECT_EQ(bars[1][0].pitch, 72);  // kept at closeness 1, fitted
    EXPECT_FALSE(bars[2].empty()) << "after the own bar, an empty bar is answered";
}

}  // namespace
}  // namespace lr8::app
