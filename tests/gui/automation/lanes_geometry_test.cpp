/*
 * Checks the arithmetic behind the lanes without a component or a model. One half turns a list of
 * row shapes into rectangles for bars and rows and finds the row or bar at a point. The other half
 * maps between mouse positions and steps or values within a row, and places the value badge.
 */
#include "gui/automation/lanes_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lr8::gui {
namespace {

// Each row says whether it opens its lane and whether that lane is folded, so all rows of a folded
// lane carry the flag. The default of -1 folds none.
std::vector<LaneRowShape> lanesOf(int laneCount, int patterns, int foldedLane = -1) {
    std::vector<LaneRowShape> rows;
    for (int lane = 0; lane < laneCount; ++lane)
        for (int p = 0; p < patterns; ++p) rows.push_back({p == 0, lane == foldedLane});
    return rows;
}

TEST(LanesLayout, RowsShareTheAvailableHeightBetween26And54) {
    struct Case {
        int lanes, patterns, available;
        bool built;
        int rowHeight, contentHeight;
    };
    // Every lane takes 24 pixels, bar and gap, off the height before the rows share it, the first
    // lane too although it has no gap. Two lanes of two rows in 200 get (200 - 48) / 4 = 38 each,
    // and the content ends at 196.
    const Case cases[] = {
        {5, 4, 600, true, 26, 5 * 20 + 4 * 4 + 20 * 26},  // (600 - 120) / 20 = 24, raised to 26
        {1, 1, 600, true, 54, 20 + 54},
        {2, 2, 200, true, (200 - 48) / 4, 20 + 4 + 20 + 4 * 38},
        {2, 2, 200, false, 54, 20 + 4 + 20 + 4 * 54},  // before the first build
        {0, 0, 600, true, 54, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lanes << "x" << c.patterns << " in " << c.available);
        const LanesLayout layout = layoutLanes(lanesOf(c.lanes, c.patterns), 400, c.available, c.built);
        EXPECT_EQ(layout.rowHeight, c.rowHeight);
        EXPECT_EQ(layout.contentHeight, c.contentHeight);
    }
}

TEST(LanesLayout, BarsThenRowsWithAGapBeforeEveryLaneButTheFirst) {
    const LanesLayout layout = layoutLanes(lanesOf(2, 2), 400, 600, true);
    ASSERT_EQ(layout.rowHeight, 54);
    // Bars and rows are both indexed by row; a row that does not open a lane has an empty bar. The
    // first lane ends at 20 + 2 * 54 = 128, and after a gap of 4 the next bar starts at 132.
    EXPECT_EQ(layout.barBounds[0], juce::Rectangle<int>(0, 0, 400, 20));
    EXPECT_EQ(layout.rowBounds[0], juce::Rectangle<int>(0, 20, 400, 54));
    EXPECT_TRUE(layout.barBounds[1].isEmpty());
    EXPECT_EQ(layout.rowBounds[1], juce::Rectangle<int>(0, 74, 400, 54));
    EXPECT_EQ(layout.barBounds[2], juce::Rectangle<int>(0, 132, 400, 20));
    EXPECT_EQ(layout.rowBounds[3], juce::Rectangle<int>(0, 206, 400, 54));
    EXPECT_EQ(layout.barAt({10, 140}), 2);
    EXPECT_EQ(layout.barAt({10, 129}), -1) << "the gap";
    EXPECT_EQ(layout.rowAt({399, 127}), 1);
    EXPECT_EQ(layout.rowAt({400, 100}), -1) << "right edge outside";
}

TEST(LanesLayout, AFoldedLaneKeepsItsBarAndTheOthersShareTheHeightAgain) {
    const LanesLayout open = layoutLanes(lanesOf(3, 4), 400, 600, true);
    const LanesLayout folded = layoutLanes(lanesOf(3, 4, 1), 400, 600, true);
    EXPECT_EQ(open.rowHeight, (600 - 72) / 12);
    EXPECT_EQ(folded.rowHeight, 54) << "(600 - 72) / 8 = 66, lowered to 54";
    // Rows 4 to 7 belong to the folded lane. They keep their places in the list, so the indices of
    // later rows do not shift.
    for (int r = 4; r < 8; ++r) EXPECT_TRUE(folded.rowBounds[static_cast<std::size_t>(r)].isEmpty()) << r;
    EXPECT_EQ(folded.barBounds[4], juce::Rectangle<int>(0, 20 + 4 * 54 + 4, 400, 20));
    EXPECT_EQ(folded.barBounds[8].getY(), folded.barBounds[4].getBottom() + 4) << "next lane right under the bar";
    EXPECT_EQ(folded.contentHeight, 3 * 20 + 2 * 4 + 8 * 54);
    EXPECT_EQ(folded.rowAt({200, folded.barBounds[4].getBottom() + 1}), -1);
}

TEST(LanePatternRange, OrderedRoundedAndClampedAsTheLoopSetterStoresThem) {
    struct Case {
        double lo, hi;
        LanePatternRange expected;
    };
    // Halves round up, so 2.5 becomes 3. A NaN end becomes 1, an infinite one stops at 16, and a
    // reversed pair is swapped.
    const Case cases[] = {
        {1, 16, {1, 16}}, {3, 6, {3, 6}}, {9, 2, {2, 9}}, {2.5, 5.4, {3, 5}},
        {-4, 40, {1, 16}}, {7, 7, {7, 7}}, {NAN, 5, {1, 5}}, {12, INFINITY, {12, 16}},
    };
    for (const Case& c : cases) {
        const LanePatternRange range = lanePatternRange(c.lo, c.hi);
        EXPECT_EQ(range.lo, c.expected.lo) << c.lo << ".." << c.hi;
        EXPECT_EQ(range.hi, c.expected.hi) << c.lo << ".." << c.hi;
    }
}

TEST(LaneStepGeometry, MapsTheMouseToClampedStepsAndValues) {
    // The steps start at x 170, after the name cell: (490 - 170) / 16 = 20.
    const LaneStepGeometry geo{490, 54};  // 20 pixels a step
    EXPECT_DOUBLE_EQ(geo.stepWidth(), 20.0);
    EXPECT_EQ(geo.stepAt(170), 0);
    EXPECT_EQ(geo.stepAt(189.9), 0);
    EXPECT_EQ(geo.stepAt(190), 1);
    EXPECT_EQ(geo.stepAt(489), 15);
    EXPECT_EQ(geo.stepAt(900), 15);
    EXPECT_EQ(geo.stepAt(100), 0) << "left of the steps truncates towards step 0";
    // Four pixels at the top and bottom of a row are margin, so the values span 46 of the 54
    // pixels. Half way is 100 + 4 + 23 = 127, and valueY gives the same place back.
    EXPECT_DOUBLE_EQ(geo.valueAt(100 + 4, 100), 1.0);
    EXPECT_DOUBLE_EQ(geo.valueAt(100 + 50, 100), 0.0);
    EXPECT_DOUBLE_EQ(geo.valueAt(100 + 27, 100), 0.5);
    EXPECT_DOUBLE_EQ(geo.valueAt(-500, 100), 1.0);
    EXPECT_DOUBLE_EQ(geo.valueAt(5000, 100), 0.0);
    EXPECT_DOUBLE_EQ(geo.valueY(0.5, 100), 127.0);
}

TEST(LaneStepGeometry, TheBadgeStaysInsideTheStepAreaAndDropsBelowNearTheTop) {
    const LaneStepGeometry geo{490, 54};
    // The box is the text width plus 12. Centred on step 0 it would start at 180 - 26 = 154, so it
    // is pushed to 172, two pixels inside the step area.
    const juce::Rectangle<float> first = geo.badgeBox(100, 0, 0.2, 40);
    EXPECT_FLOAT_EQ(first.getX(), 172.0f);
    EXPECT_FLOAT_EQ(first.getWidth(), 52.0f);
    EXPECT_FLOAT_EQ(first.getHeight(), 16.0f);
    EXPECT_FLOAT_EQ(first.getY(), static_cast<float>(geo.valueY(0.2, 100)) - 19.0f);
    // Centred on the last step it would end at 506; the limit on this side is 488.
    const juce::Rectangle<float> last = geo.badgeBox(100, 15, 0.5, 40);
    EXPECT_FLOAT_EQ(last.getRight(), 488.0f);
    const juce::Rectangle<float> middle = geo.badgeBox(100, 7, 0.5, 40);
    EXPECT_FLOAT_EQ(middle.getCentreX(), 170.0f + 7.5f * 20.0f);
    // Above the value the box would start at 104 - 19 = 85, outside the row that begins at 100, so
    // it goes three pixels below the value.
    const juce::Rectangle<float> top = geo.badgeBox(100, 7, 1.0, 40);
    EXPECT_FLOAT_EQ(top.getY(), 104.0f + 3.0f) << "under the value";
}

TEST(LanesLayout, TheRemoveCrossSitsAtTheBarsRightEnd) {
    // The cross is 14 wide and ends 8 before the bar's right edge: 400 - 8 - 14 = 378. Centred in
    // the 20 high bar, it starts 3 down.
    EXPECT_EQ(removeBox({0, 40, 400, 20}), juce::Rectangle<int>(378, 43, 14, 14));
}

}  // namespace
}  // namespace lr8::gui
