/*
 * Checks the rules of makeBassPart on small ideas with a kick on steps 0 and 8 of each bar. The
 * fixture holds the analysis, and its make method turns a style word, an energy, optional own
 * notes and a closeness into a request. Without own notes a bar is written anew by the word; with
 * them, the closeness decides whether the bar is only fitted to the scale or also reshaped.
 */
#include "generator/parts/bass_part.h"

#include <gtest/gtest.h>

#include "support/chaos_lines.h"
#include "support/idea_builder.h"

namespace lr8::app {
namespace {


struct BassFixture : test::PartFixture {
    BassFixture(int bars, double length) : PartFixture(std::vector<double>(bars, length), 11) {
        for (int k = 0; k < bars; ++k) analysis.kicks[k] = {0, 8};
    }
    PartBars make(const std::string& style, double energy, const PartBars* material = nullptr,
                  double closeness = 0.5) {
        return makeBassPart(request(style, {0, energy}, material, closeness));
    }
};

// Keeps the order of the notes, so comparing the whole list checks count and order as well as
// pitch.
std::vector<double> pitchesOf(const IdeaNotes& notes) {
    std::vector<double> pitches;
    for (const IdeaNote& n : notes) pitches.push_back(n.pitch);
    return pitches;
}

std::vector<double> startsOf(const IdeaNotes& notes) {
    std::vector<double> starts;
    for (const IdeaNote& n : notes) starts.push_back(n.start);
    return starts;
}

TEST(BassPart, RootFifthOnASixStepBarUsesTwoStepBeats) {
    BassFixture f(1, 6);
    const PartBars bars = f.make("rootFifth", 0);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(startsOf(bars[0]), (std::vector<double>{0, 2, 4}));
    EXPECT_EQ(pitchesOf(bars[0]), (std::vector<double>{36, 43, 36}));
    EXPECT_EQ(bars[0][0].length, 1.84);  // 2 × 0.92
    EXPECT_EQ(bars[0][2].length, 1.84);  // to the bar's end
}

TEST(BassPart, SyncPlaysMoreNotesWithEnergy) {
    struct Case {
        double energy;
        std::size_t notes;
    };
    for (const Case& c : {Case{-1, 3}, Case{0, 6}, Case{1, 8}}) {
        BassFixture f(1, 16);
        const PartBars bars = f.make("sync", c.energy);
        EXPECT_EQ(bars[0].size(), c.notes) << c.energy;
        EXPECT_EQ(bars[0][0].start, 0);
        // Sync may lift a note by an octave, from the root 36 to 48, but plays no other pitch
        // here.
        for (const IdeaNote& n : bars[0]) EXPECT_TRUE(n.pitch == 36 || n.pitch == 48) << n.pitch;
    }
}

TEST(BassPart, NewBarsForEveryStyleStartOnTheRoot) {
    for (const char* style : {"kick", "rootFifth", "octave", "sync", "walk", "sustain", "fit", "approach"}) {
        BassFixture f(2, 16);
        const PartBars bars = f.make(style, 0);
        ASSERT_EQ(bars.size(), 2u);
        for (const IdeaNotes& bar : bars) {
            ASSERT_FALSE(bar.empty()) << style;
            EXPECT_EQ(bar[0].start, 0) << style;
            EXPECT_TRUE(bar[0].pitch == 36 || (bar[0].pitch == 48 && std::string(style) == "sync")) << style;
            for (std::size_t i = 1; i < bar.size(); ++i) EXPECT_GT(bar[i].start, bar[i - 1].start) << style;
        }
    }
    // A word without a rule gives a single root note held for L × f.
    BassFixture f(1, 16);
    const PartBars single = f.make("thin", 0);
    ASSERT_EQ(single[0].size(), 1u);
    // The whole bar of 16 steps times the factor 0.92 at energy 0 gives 14.72.
    EXPECT_EQ(single[0][0].length, 14.72);
}

TEST(BassPart, OwnBarsKeptOnlyFittedOrReshaped) {
    BassFixture f(2, 16);
    // C sharp, 37, lies outside the scale and is taken down to 36, while 40 already fits.
    const PartBars material = {{{0, 3, 37, 0.9}, {5, 7, 40, 0.9}}, {}};
    // A closeness above every draw keeps the bar: fitted, lengths untouched.
    const PartBars kept = f.make("octave", 0, &material, 1);
    EXPECT_EQ(pitchesOf(kept[0]), (std::vector<double>{36, 40}));
    EXPECT_EQ(kept[0][0].length, 3);
    EXPECT_EQ(kept[0][1].length, 7);
    // Bar 2 has no own notes: written by the new-bar rules with the own word.
    EXPECT_EQ(kept[1].size(), 8u);

    // A closeness of 0 never keeps: "octave" lifts every second note.
    const PartBars reshaped = f.make("octave", 0, &material, 0);
    EXPECT_EQ(pitchesOf(reshaped[0]), (std::vector<double>{36, 52}));
    EXPECT_EQ(reshaped[0][0].length, 3);     // legato only shortens: 5 × 0.92 is longer
    // The last note is measured to the bar's end: 11 × 0.92 = 10.12, which is longer than 7.
    EXPECT_EQ(reshaped[0][1].length, 7);
}

// The approach note goes on the last step, which is step 0 in a one-step bar, so it takes the
// place of the own note there. Its length is 1 × 0.92.
TEST(BassPart, ApproachOnAOneStepBarLeavesOnlyTheApproachNote) {
    BassFixture f(2, 1);
    const PartBars material = {{{0, 1, 40, 0.9}}, {{0, 1, 40, 0.9}}};
    const PartBars bars = f.make("approach", 0, &material, 0);
    ASSERT_EQ(bars[0].size(), 1u);
    EXPECT_EQ(bars[0][0].start, 0);
    EXPECT_EQ(bars[0][0].length, 0.92);
}

TEST(BassPart, KickFillsKickStepsWithoutNearbyNotes) {
    BassFixture f(1, 16);
    // One own note lies a quarter step after the kick at 0 and none near the kick at 8, so only
    // step 8 is filled.
    const PartBars material = {{{0.25, 2, 36, 0.9}}};
    const PartBars bars = f.make("kick", 0, &material, 0);
    EXPECT_EQ(startsOf(bars[0]), (std::vector<double>{0.25, 8}));  // the kick at 0 is within half a step
}

TEST(BassPart, NoBarsForAnEmptyIdea) {
    BassFixture f(0, 16);
    EXPECT_TRUE(f.make("walk", 0).empty());
}

}  // namespace
}  // namespace lr8::app
