/*
 * Checks where the sixteen pattern circles sit and which one a point belongs to.
 */
#include "gui/drums/drum_pattern_row_geometry.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

TEST(DrumPatternRowGeometry, CirclesFillTheRowAndAPointTakesTheNearestCircle) {
    // The pitch is (431 - 25) / 15 = 27.07, which puts the last circle's right edge on the row's
    // edge. Points beyond either end go to the first or last circle.
    const DrumPatternRowGeometry row{431, 26};  // centres 27.07 apart
    EXPECT_EQ(row.circle(0), juce::Rectangle<float>(0, 0.5f, 25, 25));
    EXPECT_FLOAT_EQ(row.circle(15).getRight(), 431);
    for (int p = 0; p < 16; ++p) EXPECT_EQ(row.patternAt(row.circle(p).getCentreX()), p) << p;
    struct Case {
        double x;
        int pattern;
    };
    const Case cases[] = {
        {-40, 0},  {0, 0},    {26, 0},   {27, 1},  // half way between the first two centres is 26.03
        {404, 14}, {405, 15}, {431, 15}, {900, 15},
    };
    for (const Case& c : cases) EXPECT_EQ(row.patternAt(c.x), c.pattern) << c.x;
}

}  // namespace
}  // namespace lr8::gui
