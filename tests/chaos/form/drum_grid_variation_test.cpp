/*
 * Checks the same kind of rules on hand-placed grooves: what a walk may not remove, when shaping
 * must leave a grid alone, and where hats and crashes may be added. groove turns lists of lanes
 * and steps into a grid, and the tests compare lanes, counts or whole grids after each call. Rules
 * that depend on chance are tried over many seeds, with a running count to show that the permitted
 * change does happen.
 */
#include <gtest/gtest.h>

#include "chaos/form/drum_grid_variation.h"

namespace lr8::chaos {
namespace {

// These values index the grid's lanes directly, so they must agree with the lane order the tested
// functions use.
enum { BD = 0, SD = 1, CH = 7, OH = 8, RS = 5 };

DrumGrid groove(std::initializer_list<std::pair<int, std::vector<int>>> lanes) {
    DrumGrid grid{};
    for (const auto& [lane, steps] : lanes) {
        for (int step : steps) addDrumHit(grid, lane, step, 0.9);
    }
    return grid;
}

// Compares velocities on silent steps too, so a call that must change nothing may not leave even
// an unheard value behind.
bool sameGrid(const DrumGrid& a, const DrumGrid& b) {
    for (int l = 0; l < model::kDrumLaneCount; ++l) {
        if (a[l].used != b[l].used || a[l].on != b[l].on || a[l].velocity != b[l].velocity) return false;
    }
    return true;
}

TEST(DrumGridVariation, WalkProtectsDownbeatsAndTheThinningFloor) {
    std::vector<int> tenSteps = {0, 1, 2, 3, 5, 6, 8, 10, 12, 14};
    const DrumGrid source = groove({{BD, {0, 4, 8, 12}}, {SD, {4, 12}}, {CH, tenSteps}, {OH, {2, 10}}});
    // 0 and 400 lie outside the range 5 to 100 that amounts are held to, so the walk is also tried
    // at both limits.
    for (double amount : {0.0, 50.0, 100.0, 400.0}) {
        DrumGrid walked = source;
        for (int pass = 1; pass <= 60; ++pass) {
            const DrumGrid next = drumGridVariation(source, walked, amount, 77, pass);
            for (int step : {0, 4, 8, 12}) EXPECT_TRUE(next[BD].on[step]) << amount << " pass " << pass;
            EXPECT_TRUE(next[SD].on[4] && next[SD].on[12]);
            EXPECT_GE(drumLaneHits(next, BD), 2);   // 4 in the source: never below 2
            EXPECT_GE(drumLaneHits(next, CH), 5);   // 10 in the source: never below 5
            // Compared with the previous pass, not the source; the open hats on the even steps 2
            // and 10 are free to change.
            for (int step = 1; step < 16; step += 2) EXPECT_EQ(next[OH].on[step], walked[OH].on[step]);
            walked = next;
        }
    }
    EXPECT_TRUE(sameGrid(drumGridVariation(source, source, 0, 5, 3), drumGridVariation(source, source, 5, 5, 3)));
    EXPECT_TRUE(sameGrid(drumGridVariation(source, source, 100, 5, 3), drumGridVariation(source, source, 250, 5, 3)));
}

TEST(DrumGridVariation, ShapeLeavesAQuietPassAlone) {
    const DrumGrid grid = groove({{BD, {0, 8}}, {SD, {4, 12}}, {CH, {0, 2, 4, 6, 8, 10, 12, 14}}});
    for (int pass : {1, 5, 9}) EXPECT_TRUE(sameGrid(drumGridShape(grid, grid, 0, 0, 3, pass, 12), grid)) << pass;
}

TEST(DrumGridVariation, EnergyNeedsThreeHatsToLiftThem) {
    const DrumGrid sparse = groove({{BD, {0, 8}}, {CH, {0, 8}}});
    for (double seed = 1; seed < 30; ++seed) {
        const DrumGrid shaped = drumGridShape(sparse, sparse, 1, 0, seed, 1, 12);
        EXPECT_EQ(drumLaneHits(shaped, CH), 2) << seed;
        EXPECT_EQ(drumLaneHits(shaped, OH), 0) << seed;
        EXPECT_EQ(drumLaneHits(shaped, RS), 0) << seed;
    }
    const DrumGrid hats = groove({{CH, {0, 2, 4, 6, 8, 10, 12, 14}}});
    int lifted = 0;
    // The comparison adds 1 for each seed that ends with more than the 8 hats it began with, so
    // this counts seeds, not hits.
    for (double seed = 1; seed < 30; ++seed) lifted += drumLaneHits(drumGridShape(hats, hats, 1, 0, seed, 1, 12), CH) > 8;
    EXPECT_GT(lifted, 0);
}

TEST(DrumGridVariation, CrashesOnlyOnMultiplesOfFour) {
    const DrumGrid grid = groove({{BD, {0, 8}}, {SD, {4, 12}}});
    int crashes = 0;
    for (double seed = 1; seed < 40; ++seed) {
        // With 40 passes in all, pass 16 is not the last, so a crash here comes from the multiple
        // of four alone: 4, 8, 12 or 16.
        for (int pass = 1; pass <= 16; ++pass) {
            const bool crash = drumGridShape(grid, grid, 1, 0, seed, pass, 40)[9].on[0];
            if (pass % 4 != 0) {
                EXPECT_FALSE(crash) << pass;
            }
            crashes += crash;
        }
    }
    EXPECT_GT(crashes, 0);
}

}  // namespace
}  // namespace lr8::chaos
