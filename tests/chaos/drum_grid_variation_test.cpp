/*
 * Holds the grid walk and the energy shaping to rules that must survive chance, not to stored
 * patterns. Each test builds a source with beat, runs it through many passes or seeds, and checks
 * hit counts, protected steps or equality through sameGrid. The walk feeds each result into the
 * next pass, while the shaping tests start afresh from the source for each seed.
 */
#include <gtest/gtest.h>

#include "chaos/drum_grid_variation.h"

namespace lr8::chaos {
namespace {

// Hats are spread by integer division, so 10 of them land on 0, 1, 3, 4, 6, 8, 9, 11, 12 and 14;
// up to 16 hats no two share a step.
DrumGrid beat(int hats) {
    DrumGrid grid{};
    for (int step : {0, 8}) addDrumHit(grid, BD, step, 1);
    for (int step : {4, 12}) addDrumHit(grid, SD, step, 1);
    for (int k = 0; k < hats; ++k) addDrumHit(grid, CH, k * 16 / hats, 0.8);
    return grid;
}

bool sameGrid(const DrumGrid& a, const DrumGrid& b) {
    for (std::size_t l = 0; l < a.size(); ++l) {
        if (a[l].used != b[l].used || a[l].on != b[l].on) return false;
        // Velocity counts only where a hit sounds; a value left on a silent step makes no
        // difference.
        for (std::size_t i = 0; i < 16; ++i) {
            if (a[l].on[i] && a[l].velocity[i] != b[l].velocity[i]) return false;
        }
    }
    return true;
}

TEST(DrumGridVariation, WalkKeepsDownbeatsOddOpenHatsAndAFloorOfHits) {
    for (int hats : {4, 10}) {
        const DrumGrid source = beat(hats);
        DrumGrid walk = source;
        for (int pass = 1; pass <= 200; ++pass) {
            const DrumGrid before = walk;
            walk = drumGridVariation(source, walk, 100, 7, pass);
            ASSERT_TRUE(walk[BD].on[0] && walk[BD].on[8] && walk[SD].on[4] && walk[SD].on[12]) << pass;
            for (int i = 1; i < 16; i += 2) ASSERT_EQ(walk[OH].used && walk[OH].on[i], false) << pass;
            // The floor is 2 for 4 hats and 5 for 10. Taking the smaller of it and the previous
            // count lets a lane already below the floor stay there, but not thin further.
            ASSERT_GE(drumLaneHits(walk, CH), std::min(drumLaneHits(before, CH), std::max(2, hats / 2)));
        }
    }
}

TEST(DrumGridVariation, AmountIsHeldTo5To100AndRunsRepeat) {
    const DrumGrid source = beat(8);
    EXPECT_TRUE(sameGrid(drumGridVariation(source, source, 0, 11, 3), drumGridVariation(source, source, 5, 11, 3)));
    EXPECT_TRUE(
        sameGrid(drumGridVariation(source, source, 400, 11, 3), drumGridVariation(source, source, 100, 11, 3)));
    EXPECT_TRUE(sameGrid(drumGridShape(source, source, 0.7, 0.8, 9, 7, 7), drumGridShape(source, source, 0.7, 0.8, 9, 7, 7)));
}

TEST(DrumGridShape, NeutralCurvesOnAnOrdinaryPassChangeNothing) {
    const DrumGrid source = beat(8);
    // None of these passes is a multiple of four or the last of the 10, where crashes and fills
    // come in.
    for (int pass : {1, 2, 5, 6}) {
        EXPECT_TRUE(sameGrid(drumGridShape(source, source, 0, 0, 3, pass, 10), source)) << pass;
    }
}

TEST(DrumGridShape, FewHatsGetNoEnergyAdditionsAndLowEnergyThins) {
    const DrumGrid sparse = beat(2);
    for (double seed = 1; seed < 40; ++seed) {
        const DrumGrid shaped = drumGridShape(sparse, sparse, 1, 0, seed, 1, 10);
        EXPECT_EQ(drumLaneHits(shaped, CH), 2);
        EXPECT_EQ(drumLaneHits(shaped, OH), 0);
        EXPECT_EQ(drumLaneHits(shaped, RS), 0);
    }
    const DrumGrid busy = beat(16);
    // Starts at the full 16, so the final check passes only if some seed really thinned the hats.
    int fewest = 16;
    for (double seed = 1; seed < 40; ++seed) {
        const int hats = drumLaneHits(drumGridShape(busy, busy, -1, 0, seed, 1, 10), CH);
        EXPECT_GE(hats, 8) << "never below half";
        fewest = std::min(fewest, hats);
    }
    EXPECT_LT(fewest, 16);
}

TEST(DrumGridShape, CrashesAndFillsAtPhraseEnds) {
    const DrumGrid source = beat(8);
    int crashes8 = 0, crashesOther = 0, fills = 0;
    for (double seed = 1; seed <= 200; ++seed) {
        crashes8 += drumLaneHits(drumGridShape(source, source, 1, 0, seed, 8, 16), CY);
        crashesOther += drumLaneHits(drumGridShape(source, source, 0, 0, seed, 5, 16), CY);
        const DrumGrid last = drumGridShape(source, source, 0, 0, seed, 16, 16);
        // The source has no toms, so any tom hit here was added by the shaping.
        fills += drumLaneHits(last, HT) + drumLaneHits(last, MT) + drumLaneHits(last, LT);
    }
    EXPECT_EQ(crashesOther, 0);
    EXPECT_GT(crashes8, 100);  // chance 0.95 at full energy on pass 8
    EXPECT_GT(fills, 0);
}

}  // namespace
}  // namespace lr8::chaos
