/*
 * Checks the step grid that drum parts are written on. setDrumHit rounds a velocity to three
 * decimals, limits it to 0.2 to 1 and returns what it stored; 0 means the hit was refused, which
 * no stored velocity can be mistaken for. laneHasHits and laneIndexByName are then checked for
 * lane choice, a bar index past the end and letter case.
 */
#include "generator/parts/drum_bar.h"

#include <gtest/gtest.h>

namespace lr8::app {
namespace {

TEST(DrumBar, FreshBarIsSilentAtFullVelocity) {
    const DrumBar bar;
    int on = 0;
    for (const DrumBarLane& lane : bar.lanes) {
        for (int s = 0; s < 16; ++s) {
            on += lane.on[s];
            EXPECT_EQ(lane.velocity[s], 1.0);
        }
    }
    EXPECT_EQ(on, 0);
    EXPECT_EQ(bar.lanes.size() * 16, 176u);
}

TEST(SetDrumHit, RoundedLimitedAndOnlyOnTheGrid) {
    struct Case {
        const char* lane;
        double step, velocity, expected;
    };
    const Case cases[] = {
        {"BD", 0, 0.78, 0.78}, {"SD", 15, 1.4, 1}, {"CH", 3, 0.05, 0.2}, {"OH", 7, 0.12345, 0.2},
        {"RD", 9, 0.6666, 0.667}, {"BD", 16, 1, 0}, {"BD", -1, 1, 0}, {"BD", 2.5, 1, 0}, {"XX", 2, 1, 0},
    };
    for (const Case& c : cases) {
        DrumBar bar;
        EXPECT_DOUBLE_EQ(setDrumHit(bar, c.lane, c.step, c.velocity), c.expected) << c.lane << " " << c.step;
        // This is -1 for the unknown lane, so it may only be used as an index after the refused
        // cases have left the loop.
        const int lane = laneIndexByName(c.lane);
        if (c.expected == 0) {
            EXPECT_FALSE(laneHasHits({bar}, 0, {"BD", "SD", "LT", "MT", "HT", "RS", "HC", "CH", "OH", "CY", "RD"}));
            continue;
        }
        const int step = static_cast<int>(c.step);
        EXPECT_EQ(bar.lanes[lane].on[step], 1);
        EXPECT_DOUBLE_EQ(bar.lanes[lane].velocity[step], c.expected);
    }
}

TEST(LaneHasHits, OnlyTheListedLanesOfThatBar) {
    DrumBars bars(3);
    setDrumHit(bars[1], "HC", 4, 1);
    EXPECT_TRUE(laneHasHits(bars, 1, kPercLanes));
    EXPECT_FALSE(laneHasHits(bars, 1, kKitLanes));
    EXPECT_FALSE(laneHasHits(bars, 0, kPercLanes));
    EXPECT_FALSE(laneHasHits(bars, 7, kPercLanes));
    EXPECT_EQ(laneIndexByName("RD"), 10);
    EXPECT_EQ(laneIndexByName("rd"), -1);
}

}  // namespace
}  // namespace lr8::app
