/*
 * Checks the pixel arithmetic of the sequencer's VelGeometry lane, sets grid, loop bar and ruler
 * without creating a component. The tests build small geometry values from a size and compare
 * their answers with hand-worked numbers, so changing a width or height means working those
 * numbers out again. Points sit on either side of a boundary, and many fractions stay written as
 * sums to show where they come from. The drag and loop tests also cover the rules that turn a
 * position into a drop kind or a new loop range.
 */
#include <gtest/gtest.h>

#include "gui/sequencer/sets/loop_bar_geometry.h"
#include "gui/sequencer/ruler_hit.h"
#include "gui/sequencer/sets/sets_grid_geometry.h"
#include "gui/sequencer/editors/vel_geometry.h"

namespace lr8::gui {
namespace {

TEST(VelGeometry, StepsAndValuesFollowTheRollColumnsAndTheLaneHeight) {
    const VelGeometry g{RollGeometry{816, 228, 74}, 57, true};
    struct StepCase {
        int x;
        int step;
    };
    // The grid takes the 782 px right of x 34, so a column is 782 / 16 = 48.875 px wide. Pixel 82
    // is 48 px in and still column 0, pixel 83 is 49 px in and already column 1. Positions outside
    // the grid are held at 0 and 15.
    const StepCase steps[] = {{-50, 0}, {0, 0}, {34, 0}, {82, 0}, {83, 1}, {815, 15}, {2000, 15}};
    for (const StepCase& c : steps) EXPECT_EQ(g.stepAt(c.x), c.step) << c.x;
    struct ValueCase {
        int y;
        double value;
    };
    // The value falls from 1 at y 1 to 0 at y 56, which is 55 px, so y 28 gives 1 - 27 / 55, about
    // 0.51. Beyond those two lines it is held.
    const ValueCase values[] = {{-20, 1}, {1, 1}, {28, 1 - 27.0 / 55}, {56, 0}, {80, 0}};
    for (const ValueCase& c : values) EXPECT_DOUBLE_EQ(g.valueAt(c.y), c.value) << c.y;
    EXPECT_TRUE(g.onLabel(33));
    EXPECT_FALSE(g.onLabel(34));
    EXPECT_FALSE(g.hoversLabel(34));
}

TEST(VelGeometry, BarsAreAtMostOneStepWideAndTheBoxFlipsNearTheRightEdge) {
    const VelGeometry open{RollGeometry{816, 188, 74}, 57, true};
    const RollRect bar = open.bar(model::Note{2, 3, 60, 0.5});
    EXPECT_DOUBLE_EQ(bar.x, 34 + 2 * 48.875 + 1);
    EXPECT_DOUBLE_EQ(bar.w, 48.875 - 2);  // a long note still gets a one-step bar
    // A lane of 57 px leaves 53 px for a full value, and bars stand on y 56: half a value is 26.5
    // px tall and starts at y 29.5.
    EXPECT_DOUBLE_EQ(bar.h, 0.5 * 53);
    EXPECT_DOUBLE_EQ(bar.y, 56 - 0.5 * 53);
    // A hundredth of a step is about 0.49 px, less than the 2 px taken off for the gaps, so the
    // width is held at 2 instead of going negative.
    EXPECT_DOUBLE_EQ(open.bar(model::Note{0, 0.01, 60, 1}).w, 2);
    const VelGeometry folded{RollGeometry{816, 228, 74}, 17, false};
    EXPECT_DOUBLE_EQ(folded.bar(model::Note{0, 1, 60, 1}).h, 14);

    const RollRect right = open.readoutBox(3, 40);  // right of step 3
    EXPECT_DOUBLE_EQ(right.x, 34 + 4 * 48.875 + 3);
    EXPECT_DOUBLE_EQ(right.w, 52);
    // To the right of step 15 the box would start at 34 + 16 * 48.875 + 3 = 819, past the width of
    // 816. It goes to the left of the step instead, with the same 3 px gap, at 712.125.
    const RollRect flipped = open.readoutBox(15, 40);  // would pass the right edge
    EXPECT_DOUBLE_EQ(flipped.x, 34 + 15 * 48.875 - 52 - 3);
    EXPECT_DOUBLE_EQ(flipped.y, 3);
    EXPECT_DOUBLE_EQ(flipped.h, 16);
}

TEST(SetsGridGeometry, PointsMapToTheNearestCellWithRowBoundariesBetweenTheCentres) {
    const SetsGridGeometry g{591, 84};
    // The outer column centres lie 16.5 px from the sides, so 15 gaps share 591 - 33 = 558 px.
    EXPECT_DOUBLE_EQ(g.spacing(), 37.2);
    struct Case {
        int x, y;
        std::optional<GridCell> cell;
    };
    // The rows are centred at y 17.75, 47.9 and 73.9, and the boundaries lie half way between
    // them, at 32.825 and 60.9. A point between two cells still gets the nearest one; a point
    // outside the 591 x 84 area gets none.
    const Case cases[] = {
        {0, 0, GridCell{SetRow::Original, 0}},
        {16, 32, GridCell{SetRow::Original, 0}},     // 32 < 32.825
        {16, 33, GridCell{SetRow::Captured, 0}},
        {16, 60, GridCell{SetRow::Captured, 0}},     // 60 < 60.9
        {16, 61, GridCell{SetRow::Build, 0}},
        {35, 47, GridCell{SetRow::Captured, 0}},     // half way is 35.1
        {36, 47, GridCell{SetRow::Captured, 1}},
        {574, 83, GridCell{SetRow::Build, 15}},
        {590, 10, GridCell{SetRow::Original, 15}},   // the right margin: nearest column
        {591, 10, std::nullopt},                     // outside
        {10, 84, std::nullopt},
        {-1, 10, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(g.cellAt(c.x, c.y), c.cell) << c.x << "," << c.y;

    const RollRect circle = g.cellRect({SetRow::Original, 2});
    EXPECT_DOUBLE_EQ(circle.x, 16.5 + 2 * 37.2 - 13.75);
    EXPECT_DOUBLE_EQ(circle.y, 17.75 - 13.75);
    const RollRect pill = g.cellRect({SetRow::Build, 0});
    EXPECT_DOUBLE_EQ(pill.x, 0);
    EXPECT_DOUBLE_EQ(pill.y, 63.9);
    EXPECT_DOUBLE_EQ(pill.w, 33);
    EXPECT_DOUBLE_EQ(SetsGridGeometry::cellCorner(SetRow::Captured), 10);
    EXPECT_DOUBLE_EQ(SetsGridGeometry::cellCorner(SetRow::Build), 5);
}

TEST(SetsGridDrag, DropRulesPickTheModelCall) {
    constexpr auto O = SetRow::Original, C = SetRow::Captured, B = SetRow::Build;
    struct Case {
        const char* what;
        GridCell source;
        bool used, alt;
        std::optional<GridCell> target;
        SetsDropKind kind;
    };
    const Case cases[] = {
        {"ORIGINAL onto ORIGINAL", {O, 2}, true, false, GridCell{O, 5}, SetsDropKind::Copy},
        {"ORIGINAL onto CAPTURED", {O, 2}, true, false, GridCell{C, 2}, SetsDropKind::Copy},
        {"ORIGINAL into BUILD", {O, 2}, true, false, GridCell{B, 7}, SetsDropKind::PlaceInBuild},
        {"CAPTURED into BUILD", {C, 4}, true, false, GridCell{B, 4}, SetsDropKind::PlaceInBuild},
        {"CAPTURED onto ORIGINAL", {C, 4}, true, false, GridCell{O, 9}, SetsDropKind::Copy},
        {"BUILD inside BUILD", {B, 1}, true, false, GridCell{B, 3}, SetsDropKind::Copy},
        {"BUILD onto ORIGINAL", {B, 1}, true, false, GridCell{O, 3}, SetsDropKind::None},
        {"BUILD onto CAPTURED", {B, 1}, true, false, GridCell{C, 1}, SetsDropKind::None},
        {"onto its own cell", {C, 4}, true, false, GridCell{C, 4}, SetsDropKind::None},
        {"empty cell", {O, 2}, false, false, GridCell{O, 5}, SetsDropKind::None},
        {"off the grid", {O, 2}, true, false, std::nullopt, SetsDropKind::None},
        {"ALT inside ORIGINAL", {O, 2}, true, true, GridCell{O, 5}, SetsDropKind::Swap},
        {"ALT onto its own column", {O, 2}, true, true, GridCell{O, 2}, SetsDropKind::None},
        {"ALT onto CAPTURED", {O, 2}, true, true, GridCell{C, 5}, SetsDropKind::None},
        {"ALT from CAPTURED", {C, 2}, true, true, GridCell{O, 5}, SetsDropKind::None},
        {"ALT from an empty cell", {O, 2}, false, true, GridCell{O, 5}, SetsDropKind::None},
    };
    // Each rule is asked twice on the same drag: before it has moved it must give None whatever
    // the target, so a plain click changes nothing, and after that the table's kind.
    for (const Case& c : cases) {
        SetsDrag drag = pressOn(c.source, c.used, c.alt);
        EXPECT_EQ(dropKind(drag, c.target), SetsDropKind::None) << c.what << ": not moved yet";
        drag.moved = true;
        EXPECT_EQ(dropKind(drag, c.target), c.kind) << c.what;
    }
}

TEST(LoopBarGeometry, PressesTakeTheNearerEndAndDragsKeepTheRangeOrdered) {
    const LoopBarGeometry g{591};
    EXPECT_DOUBLE_EQ(g.xOf(1), 16.5);
    EXPECT_DOUBLE_EQ(g.xOf(16), 574.5);
    struct PositionCase {
        double x;
        int position;
    };
    // Positions are 37.2 px apart, so 1 and 2 meet at x 35.1: 35.0 goes to 1 and 35.2 to 2.
    const PositionCase positions[] = {{-300, 1}, {16.5, 1}, {35.0, 1}, {35.2, 2}, {574.5, 16}, {900, 16}};
    for (const PositionCase& c : positions) EXPECT_EQ(g.positionAt(c.x), c.position) << c.x;

    const LoopBarGeometry even{633};  // 40 px apart, so ties are exact
    struct EndCase {
        LoopEnds ends;
        double x;
        LoopHandle handle;
    };
    const EndCase ends[] = {
        {{1, 16}, 100, LoopHandle::Lo},
        {{1, 16}, 500, LoopHandle::Hi},
        {{4, 8}, even.xOf(6), LoopHandle::Hi},       // half way: right of lo takes hi
        {{5, 5}, even.xOf(5) - 1, LoopHandle::Lo},   // one position: left of it lo
        {{5, 5}, even.xOf(5), LoopHandle::Hi},       // on it or right of it hi
        {{5, 5}, even.xOf(5) + 1, LoopHandle::Hi},
    };
    for (const EndCase& c : ends) EXPECT_EQ(even.endAt(c.ends, c.x), c.handle) << c.x;

    // A dragged end stops at the other one and does not swap with it: lo pulled to 12 stays at
    // hi's 9, and hi pulled to 1 stays at lo's 3.
    EXPECT_EQ(movedEnd({3, 9}, LoopHandle::Lo, 12), (LoopEnds{9, 9}));
    EXPECT_EQ(movedEnd({3, 9}, LoopHandle::Hi, 1), (LoopEnds{3, 3}));
    EXPECT_EQ(movedEnd({3, 9}, LoopHandle::Hi, 14), (LoopEnds{3, 14}));
    EXPECT_EQ(movedEnd({3, 9}, LoopHandle::None, 14), (LoopEnds{3, 9}));
}

TEST(RulerHit, PressesSelectTheStepUnderThemWithinOneToSixteen) {
    struct Case {
        int x, step;
    };
    const Case cases[] = {{-5, 1}, {0, 1}, {48, 1}, {49, 2}, {781, 16}, {900, 16}};
    for (const Case& c : cases) EXPECT_EQ(RulerHit::stepAt(c.x, 782), c.step) << c.x;
    // A ruler without width has no columns to divide by and answers step 1.
    EXPECT_EQ(RulerHit::stepAt(10, 0), 1);
}

}  // namespace
}  // namespace lr8::gui
