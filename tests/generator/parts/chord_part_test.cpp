/*
 * Pins chord voicing and chord rhythm to exact pitches, starts and lengths. The VoiceChord tests
 * call the voicing function directly; the ChordPart tests go through the fixture, which builds a
 * request over bars of equal length and gets back one note list per bar. The request is built
 * inside make, so changes to f.analysis have to come before that call.
 */
#include "generator/parts/chord_part.h"

#include <gtest/gtest.h>

#include "support/idea_builder.h"

namespace lr8::app {
namespace {

using Q = ChordQuality;

struct ChordFixture : test::PartFixture {
    ChordFixture(int bars, double length) : PartFixture(std::vector<double>(bars, length), 5) {}
    PartBars make(const std::string& style, GenMood mood, bool pad, const PartBars* material = nullptr,
                  double closeness = 0) {
        return makeChordPart(request(style, mood, material, closeness), pad);
    }
};

// Pitches keep the order of the notes, so comparing the result with a vector checks that order
// too.
std::vector<double> pitchesAt(const IdeaNotes& notes, double start) {
    std::vector<double> pitches;
    for (const IdeaNote& n : notes) {
        if (n.start == start) pitches.push_back(n.pitch);
    }
    return pitches;
}

TEST(VoiceChord, FirstVoicingNearTheRegisterMiddleInClosePosition) {
    struct Case {
        ChordSpan chord;
        double low, high, colour;
        Voicing expected;
    };
    // The expected bottoms fit a target six semitones below the register's midpoint: for 53 to 74
    // that is 63.5 - 6 = 57.5. A non-zero colour adds one note that many semitones above the root,
    // so 10 over A gives the G at 67.
    const Case cases[] = {
        {{0, 16, 0, Q::maj}, 53, 74, 0, {55, 60, 64}},      // bottom 55 and 60 tie at 2.5: lower wins
        {{0, 16, 0, Q::maj}, 57, 81, 0, {64, 67, 72}},      // nearest 63
        {{0, 16, 9, Q::min}, 53, 74, 2, {57, 59, 60, 64}},  // added ninth
        {{0, 16, 9, Q::min}, 53, 74, 10, {57, 60, 64, 67}}, // minor seventh
    };
    for (const Case& c : cases) EXPECT_EQ(voiceChord(c.chord, std::nullopt, c.low, c.high, c.colour), c.expected);
}

// Any close voicing of a C triad spans at least seven semitones (60 64 67), so a register of 60 to
// 64 cannot hold one.
TEST(VoiceChord, VoiceLeadingAndFallback) {
    // From C (60 64 67), F moves least to 60 65 69.
    EXPECT_EQ(voiceChord({0, 16, 5, Q::maj}, Voicing{60, 64, 67}, 53, 74, 0), (Voicing{60, 65, 69}));
    // A register too narrow for a close voicing: the triad folded into it.
    EXPECT_EQ(voiceChord({0, 16, 0, Q::maj}, std::nullopt, 60, 64, 0), (Voicing{60, 64, 55}));
}

TEST(ChordPart, RhythmsByStyle) {
    {
        ChordFixture f(1, 2);
        const PartBars bars = f.make("offbeat", {}, false);
        ASSERT_EQ(bars[0].size(), 3u);
        for (const IdeaNote& n : bars[0]) {
            EXPECT_EQ(n.start, 0);
            EXPECT_EQ(n.length, 0.9);
        }
    }
    {
        ChordFixture f(1, 16);
        f.analysis.stepWeights.fill(0.1);
        // Step 0 stays at the low weight 0.1 and is struck anyway, so two chords of three notes
        // make the six expected below.
        f.analysis.stepWeights[6] = 0.6;
        const PartBars bars = f.make("stabs", {}, false);
        EXPECT_EQ(pitchesAt(bars[0], 0).size(), 3u);  // step 0 always
        EXPECT_EQ(pitchesAt(bars[0], 6).size(), 3u);
        EXPECT_EQ(bars[0].size(), 6u);
        EXPECT_EQ(bars[0][0].length, 1.35);
    }
    {
        ChordFixture f(1, 16);
        const PartBars bars = f.make("sustain", {0, 0.5}, true);  // a pad re-strikes long chords
        EXPECT_EQ(pitchesAt(bars[0], 0).size(), 3u);
        EXPECT_EQ(pitchesAt(bars[0], 8).size(), 3u);
        EXPECT_EQ(bars[0][0].length, 15.68);  // 16 × 0.98
    }
    {
        ChordFixture f(1, 16);
        const PartBars bars = f.make("open", {}, true);
        // 64 drops an octave to 52, 67 rises one to 79 and 72 stays.
        EXPECT_EQ(pitchesAt(bars[0], 0), (std::vector<double>{52, 72, 79}));  // 64 67 72 spread
    }
    {
        ChordFixture f(1, 8);
        const PartBars bars = f.make("arp", {0, 0.5}, false);  // a step of 1 at high energy
        ASSERT_EQ(bars[0].size(), 8u);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(bars[0][i].start, i);
    }
}

TEST(ChordPart, SeedFollowsOwnOnsetsAndKeptBarsResetTheVoicing) {
    ChordFixture f(2, 16);
    const PartBars material = {{{0, 4, 50, 0.8}, {0, 4, 53, 0.8}, {8, 2, 50, 0.8}}, {}};
    const PartBars seeded = f.make("seed", {}, false, &material);
    EXPECT_EQ(pitchesAt(seeded[0], 0).size(), 3u);
    EXPECT_EQ(pitchesAt(seeded[0], 8).size(), 3u);
    EXPECT_TRUE(seeded[1].empty());

    // Bar 1 has no material, so it is generated, and its voicing is not led from the notes kept in
    // bar 0.
    const PartBars kept = f.make("sustain", {}, false, &material, 1);
    EXPECT_EQ(kept[0].size(), 3u);
    EXPECT_EQ(kept[0][0].pitch, 50);  // as played: not fitted, not revoiced
    EXPECT_EQ(pitchesAt(kept[1], 0), (std::vector<double>{55, 60, 64}));  // again from the middle

    f.analysis.flipped = true;  // a flipped mode never keeps a bar
    const PartBars flipped = f.make("sustain", {}, false, &material, 1);
    EXPECT_EQ(pitchesAt(flipped[0], 0), (std::vector<double>{55, 60, 64}));
}

}  // namespace
}  // namespace lr8::app
