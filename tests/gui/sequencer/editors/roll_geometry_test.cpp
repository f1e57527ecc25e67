#include "gui/sequencer/editors/roll_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lr8::gui {
namespace {

DrawnNote drawn(double s, double l, double pitch) {
    DrawnNote d;
    d.note = model::Note{s, l, pitch, 1};
    d.displayPitch = pitch;
    return d;
}

TEST(RollGeometry, RowsAndPitchWindowFollowTheHeight) {
    struct Case {
        int height;
        int rows;
        int minTop;
    };
    const Case cases[] = {{228, 19, 30}, {188, 15, 26}, {11, 1, 12}, {0, 1, 12}, {2000, 166, 96}};
    for (const Case& c : cases) {
        RollGeometry g{816, c.height, 74};
        SCOPED_TRACE(c.height);
        EXPECT_EQ(g.rows(), c.rows);
        EXPECT_EQ(g.clampTop(0), c.minTop);
        EXPECT_EQ(g.clampTop(200), 96);
    }
}

TEST(RollGeometry, StepsMapToPixelsAndBack) {
    const RollGeometry g{816, 228, 74};
    EXPECT_DOUBLE_EQ(g.colW(), 48.875);
    struct Case {
        double step;
        double x;
    };
    const Case cases[] = {{0, 34}, {1, 82.875}, {4, 229.5}, {15.5, 791.5625}, {16, 816}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(g.xOfStep(c.step), c.x) << c.step;
        EXPECT_DOUBLE_EQ(g.stepPosition(c.x), c.step) << c.x;
    }
    // A press draws within 0..15.999 whatever the x.
    EXPECT_DOUBLE_EQ(g.pressStep(0), 0);
    EXPECT_DOUBLE_EQ(g.pressStep(815), (815 - 34) / 48.875);
    EXPECT_DOUBLE_EQ(g.pressStep(5000), 15.999);
}

TEST(RollGeometry, PitchesMapToRowsAndBackWithinTwelveToNinetySix) {
    struct Case {
        int top;
        int y;
        int pitch;
    };
    const Case cases[] = {
        {74, 0, 74}, {74, 11, 74}, {74, 12, 73}, {74, 227, 56},  // rows of 12 px from the top
        {30, 227, 12},                                            // the bottom row of the lowest window
        {20, 227, 12},                                            // never below 12
        {96, -30, 96},                                            // above the top: held at 96
    };
    for (const Case& c : cases) {
        const RollGeometry g{816, 228, c.top};
        EXPECT_EQ(g.pitchAt(c.y), c.pitch) << c.top << " " << c.y;
    }
    const RollGeometry g{816, 228, 74};
    EXPECT_EQ(g.rowOf(74.0), 0);
    EXPECT_EQ(g.rowOf(56.7), 18);  // drawn in the row of its whole pitch
    EXPECT_FALSE(g.rowVisible(g.rowOf(55)));
    EXPECT_FALSE(g.rowVisible(g.rowOf(75)));
}

TEST(RollGeometry, HitTestFindsTheTopNoteAndItsSizeHandleOnlyOnWideNotes) {
    const RollGeometry g{816, 228, 74};  // colW 48.875
    const std::vector<DrawnNote> notes = {
        drawn(0, 2, 70),     // wide: handle over its last 0.3 step
        drawn(1, 1, 70),     // overlaps the first; drawn later, so it wins
        drawn(4, 0.2, 70),   // 9.8 px: no handle
        drawn(6, 0.25, 70),  // 12.2 px: a handle
        drawn(8, 1, 69.6),   // displayed in row 69
    };
    const int row70 = 4 * 12 + 5;
    struct Case {
        double step;
        int y;
        int index;
        bool nearEnd;
    };
    const Case cases[] = {
        {0.5, row70, 0, false},
        {1.2, row70, 1, false},    // the later note on top
        {1.8, row70, 1, true},     // its last 0.3 step
        {2.0, row70, -1, false},   // end is exclusive
        {0.9, row70 + 12, -1, false},  // a row lower
        {4.1, row70, 2, false},    // narrow note: pressing its end still moves it
        {4.19, row70, 2, false},
        {6.2, row70, 3, true},     // just over 12 px: the end sizes it
        {8.5, row70 + 12, 4, false},
    };
    for (const Case& c : cases) {
        const int x = static_cast<int>(std::ceil(g.xOfStep(c.step)));  // whole pixels, at or just right of the step
        const RollHit hit = g.noteAt(notes, x, c.y);
        EXPECT_EQ(hit.index, c.index) << c.step;
        EXPECT_EQ(hit.nearEnd, c.nearEnd) << c.step;
    }
}

TEST(RollGeometry, NoteBodyAndPitchWindowPlacement) {
    RollGeometry g{816, 228, 74};
    const RollRect r = g.noteRect(model::Note{2, 0.5, 60, 1}, 3);
    EXPECT_DOUBLE_EQ(r.x, 34 + 2 * 48.875 + 1);
    EXPECT_DOUBLE_EQ(r.y, 37);
    EXPECT_DOUBLE_EQ(r.w, 0.5 * 48.875 - 2);
    EXPECT_DOUBLE_EQ(r.h, 10);

    EXPECT_EQ(g.placedTop({}), 66);
    EXPECT_EQ(g.placedTop({drawn(0, 1, 60), drawn(0, 1, 72.5)}), 76);
    EXPECT_EQ(g.placedTop({drawn(0, 1, 94)}), 96);
    EXPECT_EQ(g.placedTop({drawn(0, 1, 14)}), 30);

    g.topPitch = 95;
    EXPECT_EQ(g.wheeled(true), 96);
    g.topPitch = 31;
    EXPECT_EQ(g.wheeled(false), 30);
    EXPECT_EQ(g.wheeled(true), 33);
}

TEST(RollGeometry, LoopWindowWrapsWithinSixteenSteps) {
    struct Case {
        double start, length;
        std::vector<int> inside;
    };
    const Case cases[] = {
        {1, 16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {15, 4, {1, 2, 15, 16}},
        {5, 1, {5}},
        {3, 3, {3, 4, 5}},
    };
    for (const Case& c : cases) {
        std::vector<int> inside;
        for (int step = 1; step <= 16; ++step) {
            if (stepInLoop(c.start, c.length, step)) inside.push_back(step);
        }
        EXPECT_EQ(inside, c.inside) << c.start << " " << c.length;
    }
}

}  // namespace
}  // namespace lr8::gui
