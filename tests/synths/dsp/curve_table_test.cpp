#include "synths/dsp/curve_table.h"

#include <cmath>

#include <gtest/gtest.h>

namespace lr8::synths {
namespace {

TEST(CurveTable, ReadsLinearAndLogSegmentsAndHoldsTheEnds) {
    const CurveTable linear{{0.0, 0.5, 1.0}, {10.0, 20.0, 40.0}, false};
    const CurveTable logarithmic{{0.0, 0.5, 1.0}, {10.0, 20.0, 40.0}, true};
    struct Case {
        double x;
        double linear;
        double logarithmic;
    };
    const Case cases[] = {
        {-1.0, 10.0, 10.0},                   // below the first x
        {0.0, 10.0, 10.0},                    // at the first x
        {0.25, 15.0, 10.0 * std::sqrt(2.0)},  // inside the first segment
        {0.5, 20.0, 20.0},                    // exactly on an inner point
        {0.75, 30.0, 20.0 * std::sqrt(2.0)},  // inside the last segment
        {1.0, 40.0, 40.0},                    // at the last x
        {7.0, 40.0, 40.0},                    // above the last x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(linear.at(c.x), c.linear, 1e-12);
        EXPECT_NEAR(logarithmic.at(c.x), c.logarithmic, 1e-12);
    }
}

TEST(CurveTable, LogCurveFallsBackToLinearWhereAValueIsNotPositive) {
    const CurveTable curve{{0.0, 1.0, 2.0}, {0.0, 4.0, 16.0}, true};
    EXPECT_DOUBLE_EQ(curve.at(0.5), 2.0);  // segment touching 0: linear
    EXPECT_DOUBLE_EQ(curve.at(1.5), 8.0);  // positive segment: geometric
}

TEST(CurveTable, BisectionFindsTheRightSegmentOfALongCurve) {
    CurveTable curve;
    for (int i = 0; i <= 40; ++i) {
        curve.xs.push_back(i * 0.025);
        curve.ys.push_back(i * i);  // a different slope in every segment
    }
    for (int i = 0; i < 40; ++i) {
        const double x = (i + 0.3) * 0.025;
        SCOPED_TRACE(i);
        EXPECT_NEAR(curve.at(x), i * i + 0.3 * (2 * i + 1), 1e-9);
    }
}

TEST(CurveTable, EmptyTableReadsZero) { EXPECT_EQ(CurveTable{}.at(0.5), 0.0); }

}  // namespace
}  // namespace lr8::synths
