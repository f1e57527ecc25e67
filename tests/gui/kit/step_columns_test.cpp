/*
 * Checks the mapping between x positions and equal columns in both directions. One layout table
 * goes through a round trip of centres and edges; the other tests pin the clamping outside the
 * columns and the boundaries of spread, which is given the first and last centre instead of the
 * outer edges.
 */
#include "gui/kit/step_columns.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

// The ways the views lay sixteen steps across their widths.
struct StepColumnsLayout {
    const char* what;
    StepColumns columns;
};
const StepColumnsLayout kStepColumnsLayouts[] = {
    {"ruler cells from x 56", {56, 782, 16}},
    {"roll grid from x 34", {34, 782, 16}},
    {"sets grid centres 16.5 inside a 591 px width", StepColumns::spread(16.5, 574.5)},
    {"pattern row circles in 431 px", StepColumns::spread(12.5, 418.5)},
    {"four columns over an odd width", {-3, 101, 4}},
};

TEST(StepColumns, EdgesAndCentresMapBackToTheirColumn) {
    for (const StepColumnsLayout& layout : kStepColumnsLayouts) {
        SCOPED_TRACE(layout.what);
        const StepColumns& c = layout.columns;
        for (int column = 0; column < c.count; ++column) {
            EXPECT_EQ(c.columnAt(c.centreX(column)), column);
            // An edge belongs to the column on its right. The offset of 1e-6 keeps rounding in
            // edgeX from deciding the side.
            EXPECT_EQ(c.columnAt(c.edgeX(column) + 1e-6), column) << "from just right of its left edge";
            EXPECT_EQ(c.columnAt(c.edgeX(column + 1) - 1e-6), column) << "up to just before the next edge";
            EXPECT_NEAR(c.positionAt(c.centreX(column)), column + 0.5, 1e-12);
        }
        EXPECT_NEAR(c.xAt(c.count), c.left + c.width, 1e-9) << "the last column ends at the right edge";
    }
}

TEST(StepColumns, PointsOutsideTheColumnsTakeTheNearestEndColumn) {
    const StepColumns ruler{56, 782, 16};
    struct Case {
        double x;
        int column;
    };
    // One column is 782 / 16 = 48.875 wide, so column 1 starts at 56 + 48.875 = 104.875. The right
    // edge 838 would be column 16 and is held at 15.
    const Case cases[] = {
        {-1000, 0}, {0, 0}, {55.9, 0}, {56, 0}, {104.874, 0}, {104.875, 1}, {838, 15}, {837.9, 15}, {5000, 15},
    };
    for (const Case& c : cases) EXPECT_EQ(ruler.columnAt(c.x), c.column) << c.x;
    // A width of 0 makes the pitch 0, which cannot be divided by; even x 30, right of the columns,
    // gives column 0.
    EXPECT_EQ((StepColumns{10, 0, 16}.columnAt(30)), 0) << "no width: the first column";
    EXPECT_EQ((StepColumns{10, 0, 16}.columnAt(10)), 0);
}

TEST(StepColumns, SpreadColumnsCentreOnBothEndsAndSplitHalfWayBetweenCentres) {
    const StepColumns grid = StepColumns::spread(16.5, 574.5);  // the sets grid at 591 px
    EXPECT_DOUBLE_EQ(grid.pitch(), 37.2);
    EXPECT_DOUBLE_EQ(grid.centreX(0), 16.5);
    EXPECT_DOUBLE_EQ(grid.centreX(15), 574.5);
    struct Case {
        double x;
        int column;
    };
    // The pitch is (574.5 - 16.5) / 15 = 37.2. The first boundary is 16.5 + 18.6 = 35.1 and the
    // last 574.5 - 18.6 = 555.9, so the cases lie 0.1 to either side of them.
    const Case cases[] = {{0, 0}, {35.0, 0}, {35.2, 1}, {556, 15}, {555.8, 14}, {591, 15}};
    for (const Case& c : cases) EXPECT_EQ(grid.columnAt(c.x), c.column) << c.x;
}

}  // namespace
}  // namespace lr8::gui
