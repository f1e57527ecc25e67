/*
 * Runs makeDrumPart for the kit and for percussion and reads the result back as lists of struck
 * steps. Some tests expect exact steps for new grooves in bars of different lengths, while the one
 * on copied material counts hits over many runs, because hats and departures there depend on
 * random draws. The last test sweeps the style words at both energy extremes for velocity limits
 * only.
 */
#include "generator/parts/drum_part.h"

#include <gtest/gtest.h>

#include "support/idea_builder.h"

namespace lr8::app {
namespace {


struct DrumFixture : test::PartFixture {
    explicit DrumFixture(const std::vector<double>& lengths) : PartFixture(lengths, 3) {}
    DrumBars make(const std::string& style, double energy, bool kit, bool material = false, double closeness = 0) {
        // Copied afresh on each call, so hits a test writes into idea.drums beforehand are seen.
        // Only the first barCount bars are passed on, and idea.drums must hold at least that many.
        const DrumBars ideaDrums(idea.drums.begin(), idea.drums.begin() + idea.barCount);
        return makeDrumPart(request(style, {0, energy}, nullptr, closeness), ideaDrums, kit, material);
    }
};

std::vector<int> hitsOf(const DrumBar& bar, const char* lane) {
    std::vector<int> steps;
    for (int s = 0; s < 16; ++s) {
        // The name has to be an existing lane: laneIndexByName gives -1 for others, and the result
        // is used as an index directly.
        if (bar.lanes[laneIndexByName(lane)].on[s]) steps.push_back(s);
    }
    return steps;
}

TEST(DrumPart, FourOnTheFloorSqueezedIntoEightSteps) {
    DrumFixture f({8});
    const DrumBars bars = f.make("four", 0, true);
    ASSERT_EQ(bars.size(), 1u);
    // Positions of a sixteen-step bar scale by length: 4 becomes floor(8 × 4 / 16) = 2 and 12
    // becomes 6.
    EXPECT_EQ(hitsOf(bars[0], "BD"), (std::vector<int>{0, 2, 4, 6}));
    EXPECT_EQ(hitsOf(bars[0], "SD"), (std::vector<int>{2, 6}));
    EXPECT_EQ(hitsOf(bars[0], "CH"), (std::vector<int>{0, 2, 4, 6}));
    EXPECT_TRUE(hitsOf(bars[0], "HC").empty()) << "the kit writes no percussion lane";
}

TEST(DrumPart, NewKitStylesAndTheLastBarsSnareRun) {
    DrumFixture f({16, 16});
    const DrumBars half = f.make("half", 0.5, true);
    EXPECT_EQ(hitsOf(half[0], "BD"), (std::vector<int>{0}));
    EXPECT_EQ(hitsOf(half[0], "SD"), (std::vector<int>{8}));
    EXPECT_EQ(hitsOf(half[0], "CH").size(), 16u);  // every step at high energy
    // The run takes the last three steps of the last bar and adds to the groove's own snare on 8.
    EXPECT_EQ(hitsOf(half[1], "SD"), (std::vector<int>{8, 13, 14, 15}));
    const DrumBars calm = f.make("broken", -0.5, true);
    EXPECT_EQ(hitsOf(calm[0], "BD"), (std::vector<int>{0, 6, 10}));
    EXPECT_EQ(hitsOf(calm[0], "CH"), (std::vector<int>{0, 4, 8, 12}));
    EXPECT_EQ(hitsOf(calm[1], "SD"), (std::vector<int>{4, 12}));  // no run below energy -0.2
    const DrumBars four = f.make("four", 0.5, true);
    EXPECT_EQ(hitsOf(four[0], "OH"), (std::vector<int>{2, 6, 10, 14}));
    // The open hat replaces the closed one on its steps, even at an energy that otherwise fills
    // the bar with hats.
    for (int s : {2, 6, 10, 14}) EXPECT_EQ(four[0].lanes[laneIndexByName("CH")].on[s], 0);
}

TEST(DrumPart, CloseLevelsCopyTheKitAndKeepMostHats) {
    DrumFixture f(std::vector<double>(16, 16));
    for (DrumBar& bar : f.idea.drums) {
        for (int s = 0; s < 16; s += 4) setDrumHit(bar, "BD", s, 0.9);
        for (int s = 0; s < 16; ++s) setDrumHit(bar, "CH", s, 0.5);
    }
    int hats = 0;
    int departed = 0;
    for (int run = 0; run < 20; ++run) {
        // At energy 0 this word changes nothing in a copied bar, so the missing hats come from the
        // thinning alone.
        const DrumBars bars = f.make("keep", 0, true, true, 0.8);
        for (const DrumBar& bar : bars) {
            EXPECT_EQ(hitsOf(bar, "BD"), (std::vector<int>{0, 4, 8, 12}));
            EXPECT_DOUBLE_EQ(bar.lanes[0].velocity[4], 0.9);
            hats += static_cast<int>(hitsOf(bar, "CH").size());
        }
        // The exact comparison with 0.484 below works because stored velocities are rounded to
        // three decimals: 0.78 × 0.62 = 0.4836.
        const DrumBars busier = f.make("hats", 0, true, true, 0.8);
        // A departing bar writes its own hats: 0.78 × 0.62 on step 2 instead of the idea's 0.5.
        for (const DrumBar& bar : busier) departed += bar.lanes[laneIndexByName("CH")].velocity[2] == 0.484 ? 1 : 0;
    }
    // 0.91 fits 0.55 + 0.45 × closeness at 0.8. This rate averages 5120 steps, whereas the
    // departures are decided per bar, only 320 times, and so need the wider tolerance.
    EXPECT_NEAR(hats / (20.0 * 16 * 16), 0.91, 0.03);
    EXPECT_NEAR(departed / (20.0 * 16), 0.2, 0.06);  // about one bar in five departs
}

TEST(DrumPart, PercussionWordsAndTheTomFill) {
    DrumFixture f({16, 16, 5});
    // Bars 1 and 2 have no backbeats of their own, which makes the part fall back to 4 and 12
    // scaled to the bar length.
    f.analysis.backbeats = {{4, 12}, {}, {}};
    const DrumBars crash = f.make("crash", 0, false);
    EXPECT_EQ(hitsOf(crash[0], "CY"), (std::vector<int>{0}));
    EXPECT_TRUE(hitsOf(crash[1], "CY").empty());
    EXPECT_EQ(hitsOf(crash[1], "HC"), (std::vector<int>{12}));  // the last scaled backbeat
    EXPECT_EQ(hitsOf(crash[2], "HC"), (std::vector<int>{3}));   // floor(5 × 12 / 16)
    const DrumBars toms = f.make("toms", 0, false);
    EXPECT_TRUE(hitsOf(toms[2], "HT").empty()) << "a bar shorter than 6 steps gets no tom fill";
    DrumFixture g({16, 8});
    const DrumBars fill = g.make("toms", 0, false);
    // The fill covers the last six steps, two per tom from high to low, so in eight steps it
    // starts on 2. Velocity climbs by 0.06 a step from 0.6 and reaches 0.9 on step 7.
    EXPECT_EQ(hitsOf(fill[1], "HT"), (std::vector<int>{2, 3}));
    EXPECT_EQ(hitsOf(fill[1], "MT"), (std::vector<int>{4, 5}));
    EXPECT_EQ(hitsOf(fill[1], "LT"), (std::vector<int>{6, 7}));
    EXPECT_DOUBLE_EQ(fill[1].lanes[laneIndexByName("LT")].velocity[7], 0.9);
    const DrumBars ride = g.make("ride", 0.5, false);
    EXPECT_EQ(hitsOf(ride[0], "RD"), (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14}));
    EXPECT_EQ(hitsOf(ride[0], "HC"), (std::vector<int>{4, 12}));  // no material, energy above 0.2
}

TEST(DrumPart, VelocitiesStayWithinLimits) {
    for (const char* style : {"backbeat", "four", "half", "broken", "bass", "hats", "ghost", "fill", "open", "keep",
                              "clap", "rim", "ride", "toms", "crash"}) {
        for (double energy : {-1.0, 1.0}) {
            DrumFixture f({16, 12});
            // A copied hat already at the lower limit shows whether a style pushes it below.
            setDrumHit(f.idea.drums[0], "CH", 3, 0.2);
            for (bool kit : {true, false}) {
                for (const DrumBar& bar : f.make(style, energy, kit, true)) {
                    for (const DrumBarLane& lane : bar.lanes) {
                        for (int s = 0; s < 16; ++s) {
                            // Silent steps still hold a velocity, 1.0 in a fresh bar, that says
                            // nothing about the part.
                            if (!lane.on[s]) continue;
                            EXPECT_GE(lane.velocity[s], 0.2) << style;
                            EXPECT_LE(lane.velocity[s], 1) << style;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace lr8::app
