/*
 * Drives a drum grid with synthetic mouse events and checks what ends up in the model. The
 * gestures write to the model, and the grid draws from its own copies (`cells`, `laneMute`,
 * `laneSolo`, `playStep`), which follow at the next refresh. Tests therefore read the model
 * straight after a gesture but call `refresh` before they look at the grid's fields. One test also
 * places the grid on a scrolling page, to see which of the two takes a right drag.
 */
#include "gui/drums/drum_grid.h"

#include <gtest/gtest.h>

#include "gui/page/page_scroller.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"

namespace lr8::gui {
namespace {

// The grid at its size on the drum panel, over pattern 1 of a fresh model.
struct DrumGridTest : ::testing::Test {
    DrumGridTest() : grid(&stage.ctx, &selectedLane) {
        grid.setBounds(0, 0, 830, 290);
        refresh();
    }
    void refresh() {
        // Takes the flag and lowers it in one atomic step, so a change raised after this point is
        // kept for the next refresh instead of being wiped.
        const bool dirty = stage.hooks.dirty.exchange(false);
        stage.read([&](app::Lyrane& model) {
            grid.refresh(model, dirty);
            return 0;
        });
    }
    juce::Point<float> cellCentre(int lane, int step) const {
        // Built from the grid's current width, so the point stays on the cell if a test resizes
        // the grid. Lane and step count from 0.
        return DrumGridGeometry(grid.getWidth()).cell(lane, step).getCentre();
    }
    app::Lyrane::DrumStep step(int lane, int s) {
        // Reads pattern 1 whatever pattern is being edited. Patterns count from 1, lanes and steps
        // from 0.
        return stage.read([&](app::Lyrane& model) { return model.drumStep(1, lane, s); });
    }
    void drag(int lane, int s, float dx, float dy) {
        const juce::Point<float> from = cellCentre(lane, s);
        simulateDrag(grid, from, from.translated(dx, dy));
    }

    // The grid is given the addresses of the context and of `selectedLane`, so both are declared
    // before it: they exist when it is built and outlive it.
    ViewFixture stage;
    int selectedLane = 0;
    DrumGrid grid;
};

TEST_F(DrumGridTest, AClickTurnsAnOffCellOnAndLeavesAnOnCellOn) {
    simulateClick(grid, cellCentre(1, 4));
    EXPECT_TRUE(step(1, 4).on);
    EXPECT_EQ(step(1, 4).velocity, 1.0);
    simulateClick(grid, cellCentre(1, 4));
    EXPECT_TRUE(step(1, 4).on) << "a click on an on cell changes nothing";
    // `step` asks the model, but `cells` is the grid's copy and shows the new state only after a
    // refresh.
    refresh();
    EXPECT_TRUE(grid.cells[1][4].on);
}

TEST_F(DrumGridTest, ARightPressOnAnOffCellDoesNothing) {
    simulateClick(grid, cellCentre(2, 0), true);
    EXPECT_FALSE(step(2, 0).on);
}

TEST_F(DrumGridTest, ARightPressOnALitCellStartsItsVelocityDrag) {
    simulateClick(grid, cellCentre(2, 5));
    ASSERT_TRUE(step(2, 5).on);
    // A right press and drag as the mouse sends it: the button held throughout.
    const auto rightDrag = [&](float dx, float dy) {
        const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
        const juce::Point<float> from = cellCentre(2, 5);
        const juce::Time now = juce::Time::getCurrentTime();
        grid.mouseDown(syntheticMouseEvent(grid, from, right, from, now, 1, false));
        // Offsets are measured from the press and must not add up: 10, 20, 30 and 40 pixels down
        // have to give 40 pixels of change, not 100.
        for (float share : {0.25f, 0.5f, 0.75f, 1.0f}) {
            const juce::Point<float> at = from.translated(dx * share, dy * share);
            grid.mouseDrag(syntheticMouseEvent(grid, at, right, from, now, 1, true));
        }
        grid.mouseUp(syntheticMouseEvent(grid, from.translated(dx, dy), juce::ModifierKeys(), from, now, 1, true));
    };
    rightDrag(0, 40);
    EXPECT_TRUE(step(2, 5).on);
    EXPECT_NEAR(step(2, 5).velocity, 0.5, 1e-9) << "forty pixels down: half the range";
    // The second drag starts from the velocity the first one left: 0.5 + 16/80 = 0.7. Right raises
    // the velocity as down lowers it.
    rightDrag(16, 0);
    EXPECT_NEAR(step(2, 5).velocity, 0.7, 1e-9) << "from where it was, sixteen pixels right";
}

// On the page, a right drag scrolls it; on a lit cell the drag is the grid's
// velocity drag and the page stays put. Events reach the grid first and then
// the page's listeners, as the framework hands them on.
TEST_F(DrumGridTest, ARightDragOnALitCellSetsItsVelocityAndThePageStaysPut) {
    juce::Component page;
    page.setSize(900, 3000);
    page.addAndMakeVisible(grid);
    grid.setTopLeftPosition(0, 1000);
    juce::Viewport viewport;
    // `false` leaves the page's ownership here; it is a local object, and the viewport must not
    // delete it.
    viewport.setViewedComponent(&page, false);
    viewport.setSize(900, 600);
    PageScroller scroller(viewport);
    page.addMouseListener(&scroller, true);
    simulateClick(grid, cellCentre(3, 5));
    refresh();
    ASSERT_TRUE(grid.cells[3][5].on);

    struct Case {
        int step;
        bool pageMoves;
    };
    // Step 5 was lit by the click above and step 6 is off, so the same gesture is tried once on a
    // cell that takes the drag and once on one that lets the page have it.
    for (const Case c : {Case{5, false}, Case{6, true}}) {
        SCOPED_TRACE(c.step);
        // Both cases start from the same scroll position, so the first cannot influence what the
        // second measures.
        viewport.setViewPosition(0, 800);
        const juce::Point<float> from = cellCentre(3, c.step);
        const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
        const juce::Time now = juce::Time::getCurrentTime();
        const juce::MouseEvent press = syntheticMouseEvent(grid, from, right, from, now, 1, false);
        grid.mouseDown(press);
        // Calling the grid's handler directly does not notify listeners in JUCE, so the scroller
        // is handed the same event by hand, after the grid.
        scroller.mouseDown(press);
        for (int k = 1; k <= 4; ++k) {
            const juce::MouseEvent drag =
                syntheticMouseEvent(grid, from.translated(0, 10.0f * k), right, from, now, 1, true);
            grid.mouseDrag(drag);
            scroller.mouseDrag(drag);
        }
        const juce::MouseEvent release = syntheticMouseEvent(grid, from.translated(0, 40), {}, from, now, 1, true);
        grid.mouseUp(release);
        scroller.mouseUp(release);
        EXPECT_EQ(viewport.getViewPositionY() != 800, c.pageMoves);
    }
    EXPECT_DOUBLE_EQ(step(3, 5).velocity, 0.5) << "40 pixels down of 80 for the whole range";
    EXPECT_FALSE(step(3, 6).on);
    // The page keeps a plain pointer to its listener, and `scroller`, declared later, is destroyed
    // before the page.
    page.removeMouseListener(&scroller);
}

// A case uses its own lane, so its cell is freshly lit at velocity 1.0 and no earlier drag shows
// through.
TEST_F(DrumGridTest, DraggingOnACellSetsItsVelocityEightyPixelsForTheWholeRange) {
    struct Case {
        float startVelocityDrop;  // pixels dragged down first, from 1.0
        float dx;
        float dy;
        double expected;
    };
    // By row: 1.0 - 40/80 = 0.5; 0.5 + 24/80 = 0.8; a drag far past the bottom stops at 0.05, so a
    // lit cell does not fall silent; two pixels right and up leave 1.0 alone. The last row repeats
    // that small move from 0.5, where counting it would give 0.55, so it shows that such a move is
    // taken as no drag at all.
    const Case cases[] = {{0, 0, 40, 0.5}, {40, 24, 0, 0.8}, {0, -10, 200, 0.05}, {0, 2, -2, 1.0}, {40, 2, -2, 0.5}};
    int lane = 0;
    for (const Case& c : cases) {
        simulateClick(grid, cellCentre(lane, 3));
        if (c.startVelocityDrop > 0) drag(lane, 3, 0, c.startVelocityDrop);
        drag(lane, 3, c.dx, c.dy);
        EXPECT_NEAR(step(lane, 3).velocity, c.expected, 1e-9) << "lane " << lane;
        ++lane;
    }
}

TEST_F(DrumGridTest, ADoubleClickLeavesTheCellOffAtFullVelocity) {
    simulateClick(grid, cellCentre(0, 7));
    // Lowers the velocity to 0.5 first, or the check for full velocity after the double click
    // would pass without any reset.
    drag(0, 7, 0, 40);
    simulateClick(grid, cellCentre(0, 7), false, true);
    EXPECT_FALSE(step(0, 7).on);
    EXPECT_EQ(step(0, 7).velocity, 1.0);
}

// The drags build on each other: 0.5 - 50/100 = 0, then 0 + 30/100 = 0.3, then 0.3 + 300/100,
// which is held at 1.
TEST_F(DrumGridTest, TheSendKnobTurnsAHundredPixelsForTheWholeRangeAndStaysInside) {
    const juce::Point<float> knob = DrumGridGeometry::knobCentre(3);
    stage.act([](app::Lyrane& model) { model.setDrumLaneParam(3, "send", 0.5); });
    refresh();
    simulateDrag(grid, knob, knob.translated(0, 50));
    EXPECT_EQ(stage.model().drumLanes[3].send, 0.0);
    refresh();
    simulateDrag(grid, knob, knob.translated(0, -30));
    EXPECT_NEAR(stage.model().drumLanes[3].send, 0.3, 1e-9);
    refresh();
    simulateDrag(grid, knob, knob.translated(0, -300));
    EXPECT_EQ(stage.model().drumLanes[3].send, 1.0);
}

TEST_F(DrumGridTest, MuteAndSoloButtonsToggleTheirLane) {
    simulateClick(grid, DrumGridGeometry::muteButton(5).getCentre());
    simulateClick(grid, DrumGridGeometry::soloButton(9).getCentre());
    EXPECT_TRUE(stage.model().laneMute[5]);
    EXPECT_TRUE(stage.model().laneSolo[9]);
    refresh();
    EXPECT_TRUE(grid.laneMute[5]);
    EXPECT_TRUE(grid.laneSolo[9]);
}

TEST_F(DrumGridTest, ThePlayColumnShowsOnlyWhileTheGridShowsThePlayingPattern) {
    stage.act([](app::Lyrane& model) {
        // `play` is empty until a PlayState is put in, so this assignment has to come before the
        // members are reached through `->`.
        model.play = model::PlayState{};
        model.play->playing = true;
        model.play->cursor.pattern = 1;
        model.play->cursor.count = 5;
    });
    refresh();
    EXPECT_EQ(grid.playStep, 5);
    stage.act([](app::Lyrane& model) {
        // With the sync off the grid stays on the edited pattern, now 2, while the transport is
        // still in pattern 1. A `playStep` of -1 means no column is drawn.
        model.drumSync = false;
        model.editingSeq = 2;
    });
    refresh();
    EXPECT_EQ(grid.playStep, -1);
}

}  // namespace
}  // namespace lr8::gui
