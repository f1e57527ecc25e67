/*
 * These tests fix what the generator learns from an existing idea: its key, the chords of each
 * bar, the kicks and backbeats, and a weight for each step. Helpers fill an IdeaSnapshot with
 * notes and drum hits, analyseIdea turns it into an IdeaAnalysis, and the tests read the fields of
 * that. Where an idea has no harmony to go by, one of two progressions is chosen, and the tests
 * accept either. detectChord is also called directly, with a key set by hand, to check how notes
 * are weighed within a window.
 */
#include "generator/idea_analysis.h"

#include <gtest/gtest.h>

#include "chaos/pitch_class.h"
#include "generator/parts/drum_bar.h"
#include "support/idea_builder.h"

namespace lr8::app {
namespace {

using Q = ChordQuality;
// These index the parts of a snapshot and rely on the order of roles that test::emptyIdea gives by
// default.
constexpr int kBass = 0, kChords = 1, kMelody = 2;

// The root is a pitch class from 0 to 11 placed above middle C, 60. Root 7 with a major triad, for
// example, gives the notes 67, 71 and 74. Start and length are in steps.
void addTriad(IdeaSnapshot& idea, int bar, double start, double length, double root, Q quality) {
    for (double interval : chordShape(quality)) {
        idea.parts[kChords].bars[bar].push_back(test::ideaNote(start, length, 60 + root + interval));
    }
}

// The chord a fallback progression gives on a degree of the analysis's key.
std::pair<double, Q> degreeChord(const IdeaAnalysis& a, int degree) {
    const auto& scale = a.minor ? kMinorScale : kMajorScale;
    const auto& qualities = a.minor ? kMinorDegreeChords : kMajorDegreeChords;
    // The sum can pass the octave and is wrapped back into 0 to 11: the third degree of A minor,
    // index 2, is 3 + 9 = 12, which becomes 0, a C.
    return {chaos::pitchClass(scale[degree] + a.root), qualities[degree]};
}

// Which of the two progressions the bars 0..n-1 follow (by bar index mod 4):
// 0 or 1, -1 when neither.
int progressionFollowed(const IdeaAnalysis& a, const std::array<std::array<int, 4>, 2>& offered,
                        const std::vector<int>& bars) {
    // A progression is followed only if every listed bar agrees with it, and a bar agrees only
    // when it holds exactly one chord. The four degrees repeat, so bar 4 is compared with the
    // first degree again.
    for (int p = 0; p < 2; ++p) {
        bool all = true;
        for (int k : bars) {
            const auto [root, quality] = degreeChord(a, offered[p][k % 4]);
            all = all && a.chords[k].size() == 1 && a.chords[k][0].root == root && a.chords[k][0].quality == quality;
        }
        if (all) return p;
    }
    return -1;
}

TEST(AnalyseIdea, EmptyIdeaIsCMajorOrAMinorByValenceWithAProgression) {
    const IdeaSnapshot idea = test::emptyIdea(6, 12);
    struct Case {
        double valence;
        double root;
        bool minor;
        std::array<std::array<int, 4>, 2> offered;
    };
    // With no notes, valence alone picks the key: anything below zero gives A minor, root 9, and
    // zero gives C major. NaN is not below zero, so it falls to major as well.
    const Case cases[] = {
        {0, 0, false, {{{0, 4, 5, 3}, {0, 5, 3, 4}}}},
        {-0.1, 9, true, {{{0, 5, 2, 6}, {0, 3, 5, 4}}}},
        {-1, 9, true, {{{0, 5, 2, 6}, {0, 3, 5, 4}}}},
        {NAN, 0, false, {{{0, 4, 5, 3}, {0, 5, 3, 4}}}},
    };
    for (const Case& c : cases) {
        const IdeaAnalysis a = analyseIdea(idea, {c.valence, 0});
        EXPECT_EQ(a.root, c.root);
        EXPECT_EQ(a.minor, c.minor);
        EXPECT_EQ(a.modeMinor, c.minor);
        EXPECT_FALSE(a.flipped);
        ASSERT_EQ(a.chords.size(), 6u);
        EXPECT_NE(progressionFollowed(a, c.offered, {0, 1, 2, 3, 4, 5}), -1) << c.valence;
        for (const BarChords& bar : a.chords) {
            EXPECT_EQ(bar[0].start, 0);
            // The chord ends with its bar, which here has 12 steps, not the usual 16.
            EXPECT_EQ(bar[0].end, 12);
        }
    }
}

TEST(AnalyseIdea, SadMajorKeysOfferTheirOwnProgressions) {
    IdeaSnapshot idea = test::emptyIdea(3);
    // A C major scale in the melody gives a major key, but no bar weighs 0.5.
    const double scale[] = {60, 62, 64, 65, 67, 69, 71};
    // The seven notes are spread over three bars to keep each one light. Bar 0 gets three notes of
    // 0.2 steps, and at the melody's 0.35 per step that makes 0.21.
    for (int i = 0; i < 7; ++i) idea.parts[kMelody].bars[i % 3].push_back({i * 0.2, 0.2, scale[i], 1});
    for (double valence : {-0.3, 0.0}) {
        const IdeaAnalysis a = analyseIdea(idea, {valence, 0});
        ASSERT_FALSE(a.minor);
        // The key now comes from the notes, so a low valence cannot turn it minor. It changes the
        // pair of progressions instead: -0.3 gets the sad pair and 0.0 the plain one.
        const std::array<std::array<int, 4>, 2> offered =
            valence < -0.2 ? std::array<std::array<int, 4>, 2>{{{0, 5, 3, 4}, {5, 3, 0, 4}}}
                           : std::array<std::array<int, 4>, 2>{{{0, 4, 5, 3}, {0, 5, 3, 4}}};
        EXPECT_NE(progressionFollowed(a, offered, {0, 1, 2}), -1) << valence;
    }
}

TEST(AnalyseIdea, TwoChordsThenHeldThenOwnAgain) {
    IdeaSnapshot idea = test::emptyIdea(4);
    // Bar 0 holds C major in its first half and G major in its second, so it is split into two
    // spans that meet at step 8.
    addTriad(idea, 0, 0, 8, 0, Q::maj);
    addTriad(idea, 0, 8, 8, 7, Q::maj);
    addTriad(idea, 2, 0, 16, 9, Q::min);
    const IdeaAnalysis a = analyseIdea(idea, {});
    ASSERT_EQ(a.chords.size(), 4u);
    ASSERT_EQ(a.chords[0].size(), 2u);
    EXPECT_EQ(a.chords[0][0].root, 0);
    EXPECT_EQ(a.chords[0][0].end, 8);
    EXPECT_EQ(a.chords[0][1].root, 7);
    EXPECT_EQ(a.chords[0][1].quality, Q::maj);
    EXPECT_EQ(a.chords[0][1].start, 8);
    // The bar without harmony holds the last chord over its whole length.
    ASSERT_EQ(a.chords[1].size(), 1u);
    EXPECT_EQ(a.chords[1][0].root, 7);
    EXPECT_EQ(a.chords[1][0].start, 0);
    EXPECT_EQ(a.chords[1][0].end, 16);
    EXPECT_EQ(a.chords[2][0].root, 9);
    EXPECT_EQ(a.chords[2][0].quality, Q::min);
    EXPECT_EQ(a.chords[3][0].root, 9);  // held from bar 2, the latest with harmony
}

TEST(AnalyseIdea, BarsBeforeTheFirstHarmonyFollowTheProgressionByIndex) {
    IdeaSnapshot idea = test::emptyIdea(6);
    addTriad(idea, 2, 0, 16, 0, Q::maj);
    addTriad(idea, 2, 4, 12, 0, Q::maj);
    const IdeaAnalysis a = analyseIdea(idea, {});
    // The test does not fix which mode these notes lead to. It takes the pair that belongs to the
    // key found and checks bars 0 and 1 against that.
    const std::array<std::array<int, 4>, 2> offered =
        a.minor ? std::array<std::array<int, 4>, 2>{{{0, 5, 2, 6}, {0, 3, 5, 4}}}
                : std::array<std::array<int, 4>, 2>{{{0, 4, 5, 3}, {0, 5, 3, 4}}};
    EXPECT_NE(progressionFollowed(a, offered, {0, 1}), -1);
    EXPECT_EQ(a.chords[2][0].root, 0);
    EXPECT_EQ(a.chords[5][0].root, 0);  // held, not the progression's bar 5
}

TEST(DetectChord, WeightThresholdAndBassBonus) {
    IdeaSnapshot idea = test::emptyIdea(1);
    IdeaAnalysis analysis;  // C major
    idea.parts[kMelody].bars[0] = {test::ideaNote(0, 1, 64)};  // 0.35: too light
    EXPECT_FALSE(detectChord(idea, analysis, 0, 0, 16));
    idea.parts[kMelody].bars[0].clear();
    // The note covers steps 3 to 4 and weighs 1.3 per step in the bass, against 0.35 for a melody
    // note, so one step is enough to pass the threshold of 0.5. Its pitch 45 leaves 9 when divided
    // by 12, an A.
    idea.parts[kBass].bars[0] = {test::ideaNote(3, 1, 45)};  // 1.3
    const auto chord = detectChord(idea, analysis, 0, 0, 16);
    ASSERT_TRUE(chord);
    EXPECT_EQ(chord->root, 9);  // the bass note's class is the root
    EXPECT_FALSE(detectChord(idea, analysis, 0, 4, 16)) << "outside the window";
    EXPECT_TRUE(detectChord(idea, analysis, 0, 3.5, 16)) << "half a step at 1.3 weighs 0.65";
    // Notes of an unknown role do not count.
    IdeaSnapshot other = test::emptyIdea(1, 16, {"", "", "", ""});
    // The note fills the whole bar, so only its empty role can be the reason that no chord is
    // found.
    other.parts[0].bars[0] = {test::ideaNote(0, 16, 60)};
    EXPECT_FALSE(detectChord(other, analysis, 0, 0, 16));
}

TEST(DetectChord, TiesGoToMajorFirstAndTheKeyBreaksThem) {
    IdeaSnapshot idea = test::emptyIdea(1);
    // A single E is the root of both E major and E minor and says nothing about the third, so the
    // notes alone cannot decide between the two.
    idea.parts[kChords].bars[0] = {test::ideaNote(0, 16, 64)};  // a lone E
    IdeaAnalysis analysis;
    struct Case {
        double keyRoot;
        bool minor;
        Q expected;
    };
    // In C# major neither E major nor E minor lies in the key: a tie, major first.
    // C major holds E minor, E major holds E major.
    const Case cases[] = {{1, false, Q::maj}, {0, false, Q::min}, {4, false, Q::maj}};
    for (const Case& c : cases) {
        analysis.root = c.keyRoot;
        analysis.minor = c.minor;
        const auto chord = detectChord(idea, analysis, 0, 0, 16);
        ASSERT_TRUE(chord);
        EXPECT_EQ(chord->root, 4);
        EXPECT_EQ(chord->quality, c.expected) << c.keyRoot;
    }
}

TEST(AnalyseIdea, GrooveFromTheDrums) {
    IdeaSnapshot idea = test::emptyIdea(2);
    for (int bar = 0; bar < 2; ++bar) {
        // Kicks are taken from BD, while SD and HC both count as backbeats, which is why steps 4
        // and 12 appear together below.
        setDrumHit(idea.drums[bar], "BD", 0, 1);
        setDrumHit(idea.drums[bar], "BD", 10, 1);
        setDrumHit(idea.drums[bar], "SD", 4, 1);
        setDrumHit(idea.drums[bar], "HC", 12, 1);
    }
    setDrumHit(idea.drums[1], "CH", 2, 1);
    idea.parts[kBass].bars[0] = {test::ideaNote(6, 1, 36)};  // drums present: the bass is not read
    const IdeaAnalysis a = analyseIdea(idea, {});
    EXPECT_EQ(a.kicks[0], (std::vector<double>{0, 10}));
    EXPECT_EQ(a.backbeats[1], (std::vector<double>{4, 12}));
    // Raw: BD 2 at 0 and 10, SD 1.8 at 4, HC 1.4 at 12, CH 0.35 at 2; m = 2.
    EXPECT_DOUBLE_EQ(a.stepWeights[0], 0.7 + 0.3);
    EXPECT_DOUBLE_EQ(a.stepWeights[10], 0.7 + 0.06);
    EXPECT_DOUBLE_EQ(a.stepWeights[4], 1.8 * 0.35 + 0.165);
    EXPECT_DOUBLE_EQ(a.stepWeights[12], 1.4 * 0.35 + 0.165);
    EXPECT_DOUBLE_EQ(a.stepWeights[2], 0.35 * 0.35 + 0.06);
    EXPECT_DOUBLE_EQ(a.stepWeights[6], 0.06);  // the prior alone
}

TEST(AnalyseIdea, GrooveWithoutDrumsFromBassAndChordsAndDefaultKicks) {
    IdeaSnapshot idea = test::emptyIdea(3);
    idea.barLengths[1] = 8;
    idea.barLengths[2] = 8.5;
    // Without drums the bass gives the kicks. The note at 3.5 counts for step 3, and the one at 20
    // lies past the bar's 16 steps and is left out.
    idea.parts[kBass].bars[0] = {test::ideaNote(3.5, 1, 36), test::ideaNote(20, 1, 36)};
    idea.parts[kChords].bars[0] = {test::ideaNote(3, 1, 60)};
    idea.parts[kMelody].bars[0] = {test::ideaNote(5, 1, 72)};
    const IdeaAnalysis a = analyseIdea(idea, {});
    EXPECT_EQ(a.kicks[0], (std::vector<double>{3}));
    EXPECT_EQ(a.kicks[1], (std::vector<double>{0}));  // no step 8 in a bar of 8
    // Bars without bass notes get kicks at 0 and 8, as long as step 8 starts inside the bar: a
    // length of 8.5 still has room for it.
    EXPECT_EQ(a.kicks[2], (std::vector<double>{0, 8}));
    EXPECT_TRUE(a.backbeats[0].empty());
    EXPECT_DOUBLE_EQ(a.stepWeights[3], 0.7);
    // The melody note at step 5 adds nothing, because only bass and chords count here, and the
    // prior for that step is 0.
    EXPECT_DOUBLE_EQ(a.stepWeights[5], 0);
    EXPECT_DOUBLE_EQ(a.stepWeights[0], 0.3);

    // Nothing at all: only the prior.
    const IdeaAnalysis silent = analyseIdea(test::emptyIdea(1), {});
    // With no raw weights there is no largest one to divide by, and the result has to be the plain
    // prior rather than NaN.
    EXPECT_DOUBLE_EQ(silent.stepWeights[8], 0.24);
    EXPECT_DOUBLE_EQ(silent.stepWeights[15], 0.015);
    EXPECT_EQ(silent.kicks[0], (std::vector<double>{0, 8}));
}

}  // namespace
}  // namespace lr8::app
