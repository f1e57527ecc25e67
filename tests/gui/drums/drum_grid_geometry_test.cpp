/*
 * Checks the arithmetic that turns a point on the drum grid into a button, knob or cell, and the
 * test for whether a step lies in a play range.
 */
#include "gui/drums/drum_grid_geometry.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

using Target = DrumGridGeometry::Target;

// Neighbouring pixels pin the borders: 28 is still mute and 29 solo, 122 is nothing and 123 the
// first cell, 168 is step 0 and 169 step 1. Buttons and knobs give a lane with step -1, and a miss
// gives -1 for both.
TEST(DrumGridGeometry, APressLandsOnButtonsKnobOrCellInThatOrder) {
    const DrumGridGeometry geo(830);  // step pitch 43.73
    struct Case {
        int x;
        int y;
        Target target;
        int lane;
        int step;
    };
    const Case cases[] = {
        {20, 20, Target::mute, 0, -1},     {28, 20, Target::mute, 0, -1},   {29, 20, Target::solo, 0, -1},
        {40, 270, Target::solo, 10, -1},   {20, 9, Target::none, -1, -1},   {64, 45, Target::knob, 1, -1},
        {78, 45, Target::knob, 1, -1},     {80, 45, Target::none, -1, -1},  {123, 20, Target::cell, 0, 0},
        {122, 20, Target::none, -1, -1},   {168, 20, Target::cell, 0, 0},   {169, 20, Target::cell, 0, 1},
        {821, 20, Target::cell, 0, 15},    {822, 20, Target::none, -1, -1}, {500, 300, Target::cell, 10, 8},
        {500, 7, Target::none, -1, -1},
    };
    for (const Case& c : cases) {
        const DrumGridGeometry::Hit hit = geo.hitTest(c.x, c.y);
        EXPECT_EQ(hit.target, c.target) << c.x << "," << c.y;
        EXPECT_EQ(hit.lane, c.lane) << c.x << "," << c.y;
        EXPECT_EQ(hit.step, c.step) << c.x << "," << c.y;
    }
}

// The start counts from 1 and the steps from 0: start 15 with length 4 covers indices 14 and 15,
// then wraps to 0 and 1. Start 1 with length 4 ends at index 3, so 4 is outside.
TEST(DrumGridGeometry, TheRangeWrapsPastSixteen) {
    std::vector<int> inRange;
    for (int s = 0; s < 16; ++s)
        if (isStepInRange(s, 15, 4)) inRange.push_back(s);
    EXPECT_EQ(inRange, (std::vector<int>{0, 1, 14, 15}));
    EXPECT_TRUE(isStepInRange(15, 1, 16));
    EXPECT_FALSE(isStepInRange(4, 1, 4));
}

}  // namespace
}  // namespace lr8::gui
