/*
 * Tests the grid of three pattern rows: which drags copy, swap or do nothing, what a click
 * selects, the FORM marks and menu, the pixels and the fade after a drop. GridScene joins a model,
 * a grid built on it and helpers that turn cells into mouse events. Gestures act on the model,
 * which used() reads back as text, while the grid's cell flags and FORM marks are brought up to
 * date by refresh(). Cells count from 0 and the model's positions from 1, so cell {O, 4} is
 * ORIGINAL 5.
 */
#include "gui/sequencer/sets/sets_grid.h"

#include <gtest/gtest.h>

#include "gui/sequencer/editors/editor_drawing.h"
#include "gui/sequencer/set_colours.h"
#include "gui/support/editor_material.h"
#include "gui/support/look_render.h"
#include "gui/support/program_look.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"
#include "session/lyrane.h"

namespace lr8::gui {
namespace {

constexpr auto O = SetRow::Original, C = SetRow::Captured, B = SetRow::Build;

// The grid on a session with ORIGINAL 1 and 2 drawn and BUILD 6 filled.
struct GridScene {
    GridScene() {
        // read() hands out a non-const model, so edits go through it as well.
        fixture.read([](app::Lyrane& m) {
            drawEditorMaterial(m);
            m.addNote(0, 2, {0, 4, 67, 0.8});
            m.placeInBuild("orig", 2, 6);
        });
        // centre() works out the cells for this same 591 by 84, so the two sizes have to change
        // together.
        grid.setSize(591, 84);
        refresh();
    }
    app::Lyrane& model() { return fixture.model(); }
    void refresh() {
        fixture.read([&](app::Lyrane& m) {
            // Built from the model anew for each refresh, so that edits made since the last one
            // show up in the FORM states.
            PositionStates states(m);
            grid.refreshFromModel(m, true, states);
        });
    }
    juce::Point<float> centre(GridCell cell) {
        return toRectangle(SetsGridGeometry{591, 84}.cellRect(cell)).getCentre();
    }
    // Which positions of each set hold something: "orig:1,2 cap: build:6".
    std::string used() {
        app::Slot& slot = model().slots[0];
        std::string out;
        for (SetRow row : {O, C, B}) {
            // The name goes in before the null check below, so a row without sets still leaves its
            // label in the text.
            out += std::string(out.empty() ? "" : " ") + rowSetName(row) + ":";
            // ORIGINAL can be listed without slot.sets; for the other two rows setByName is not
            // called while it is null.
            if (row != O && !slot.sets) continue;
            std::string positions;
            const model::PatternSet& list = model().setByName(slot, rowSetName(row));
            for (std::size_t k = 0; k < list.size(); ++k) {
                // Index 0 is position 1: entries in use at indices 0 and 4 give "1,5".
                if (app::isPatternUsed(list[k].get()))
                    positions += (positions.empty() ? "" : ",") + std::to_string(k + 1);
            }
            out += positions;
        }
        return out;
    }
    // A FORM segment placed through the model; a vary seed above 0 adds RANDOM.
    void place(int at, const char* kind, int src = 0, double varySeed = 0) {
        model::FormSegment segment;
        segment.at = at;
        segment.kind = kind;
        segment.src = src;
        // A seed of 0 leaves vary unset, so the segment stays without RANDOM.
        if (varySeed > 0) segment.vary = makeRandomVary(varySeed);
        fixture.read([&](app::Lyrane& m) { m.setFormSegment(segment); });
    }
    // Plays a whole gesture from press to release. The release carries no modifiers, so with alt
    // set the swap has to follow from what the press and the moves said.
    void drag(GridCell from, GridCell to, bool alt) {
        const juce::ModifierKeys mods(juce::ModifierKeys::leftButtonModifier |
                                      (alt ? juce::ModifierKeys::altModifier : 0));
        const juce::Point<float> a = centre(from), b = centre(to);
        grid.mouseDown(syntheticMouseEvent(grid, a, mods, a, juce::Time::getCurrentTime(), 1, false));
        // The moves stand at 25, 50, 75 and 100 percent of the way, so the last one is already on
        // the target.
        for (int k = 1; k <= 4; ++k)
            grid.mouseDrag(
                syntheticMouseEvent(grid, a + (b - a) * (k * 0.25f), mods, a, juce::Time::getCurrentTime(), 1, true));
        grid.mouseUp(syntheticMouseEvent(grid, b, {}, a, juce::Time::getCurrentTime(), 1, true));
    }

    ViewFixture fixture;
    SetsGrid grid{fixture.ctx};
};

TEST(SetsGrid, EveryDragMakesItsModelCallAndBlockedOnesMakeNone) {
    struct Case {
        const char* what;
        GridCell from, to;
        bool alt;
        const char* used;  // after the release
        bool flash;
    };
    // A copy keeps its source, so {O, 0} to {O, 4} gives 1,2,5. The swap with the empty position
    // 10 takes 1 away and gives 2,10. Where the sets stay as they were, no flash may start either.
    const Case cases[] = {
        {"ORIGINAL copies inside ORIGINAL", {O, 0}, {O, 4}, false, "orig:1,2,5 cap: build:6", true},
        {"ORIGINAL copies onto CAPTURED", {O, 0}, {C, 2}, false, "orig:1,2 cap:3 build:6", true},
        {"ORIGINAL goes into BUILD", {O, 1}, {B, 3}, false, "orig:1,2 cap: build:4,6", true},
        {"BUILD copies inside BUILD", {B, 5}, {B, 0}, false, "orig:1,2 cap: build:1,6", true},
        {"ALT swaps inside ORIGINAL", {O, 0}, {O, 9}, true, "orig:2,10 cap: build:6", true},
        {"BUILD onto ORIGINAL is blocked", {B, 5}, {O, 5}, false, "orig:1,2 cap: build:6", false},
        {"BUILD onto CAPTURED is blocked", {B, 5}, {C, 5}, false, "orig:1,2 cap: build:6", false},
        {"a drop on its source does nothing", {O, 0}, {O, 0}, false, "orig:1,2 cap: build:6", false},
        {"an empty cell does not move", {O, 7}, {O, 0}, false, "orig:1,2 cap: build:6", false},
        {"ALT from BUILD is blocked", {B, 5}, {O, 3}, true, "orig:1,2 cap: build:6", false},
        {"ALT onto CAPTURED is no target", {O, 0}, {C, 3}, true, "orig:1,2 cap: build:6", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh scene for each case, since a drop changes the model and the expected text counts
        // from the starting state.
        GridScene scene;
        // Dragging a cell onto itself never leaves the threshold: move away and back.
        if (c.from == c.to) {
            const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
            const juce::Point<float> a = scene.centre(c.from);
            scene.grid.mouseDown(syntheticMouseEvent(scene.grid, a, left, a, juce::Time::getCurrentTime(), 1, false));
            scene.grid.mouseDrag(syntheticMouseEvent(scene.grid, a + juce::Point<float>(60, 0), left, a,
                                                     juce::Time::getCurrentTime(), 1, true));
            scene.grid.mouseDrag(syntheticMouseEvent(scene.grid, a, left, a, juce::Time::getCurrentTime(), 1, true));
            scene.grid.mouseUp(syntheticMouseEvent(scene.grid, a, {}, a, juce::Time::getCurrentTime(), 1, true));
        } else {
            scene.drag(c.from, c.to, c.alt);
        }
        EXPECT_EQ(scene.used(), c.used);
        EXPECT_EQ(scene.grid.isFlashing(), c.flash);
    }
}

TEST(SetsGrid, ClicksShowTheSetAndSelectThePosition) {
    GridScene scene;
    // One click sets three things: the set in view, the set under "src" and the edited position,
    // where cell 2 becomes position 3.
    simulateClick(scene.grid, scene.centre({C, 2}));
    EXPECT_EQ(app::slotSetName(scene.model().slots[0], "view"), "cap");
    EXPECT_EQ(app::slotSetName(scene.model().slots[0], "src"), "cap");
    EXPECT_EQ(scene.model().editingSeq, 3);
    scene.refresh();
    EXPECT_TRUE(scene.grid.cell(C, 2).editing);
    EXPECT_TRUE(scene.grid.cell(C, 2).playing);

    simulateClick(scene.grid, scene.centre({O, 7}));  // an empty cell still selects
    EXPECT_EQ(app::slotSetName(scene.model().slots[0], "view"), "orig");
    EXPECT_EQ(app::slotSetName(scene.model().slots[0], "src"), "orig");
    EXPECT_EQ(scene.model().editingSeq, 8);
    scene.refresh();
    EXPECT_TRUE(scene.grid.cell(O, 7).editing);
    EXPECT_FALSE(scene.grid.cell(O, 7).used);
    EXPECT_TRUE(scene.grid.cell(O, 0).used);
    EXPECT_TRUE(scene.grid.cell(B, 5).used);
}

// Only a press is sent, with no move and no release, so the switch has to happen in mouseDown. The
// view is put on BUILD first, because otherwise it could already be on ORIGINAL and the check
// would prove nothing.
TEST(SetsGrid, AnAltPressShowsOriginalEvenWhenItMovesNothing) {
    GridScene scene;
    scene.fixture.read([](app::Lyrane& m) { m.setView("build"); });
    scene.refresh();
    const juce::Point<float> empty = scene.centre({O, 11});
    scene.grid.mouseDown(syntheticMouseEvent(
        scene.grid, empty, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier),
        empty, juce::Time::getCurrentTime(), 1, false));
    EXPECT_EQ(app::slotSetName(scene.model().slots[0], "view"), "orig");
}

TEST(SetsGrid, RefreshReadsFormMarksAndStatesOnDirtyPasses) {
    GridScene scene;
    scene.place(3, "playback");
    scene.place(6, "playback", 0, 12);
    scene.fixture.read([&](app::Lyrane& m) {
        PositionStates states(m);
        scene.grid.refreshFromModel(m, false, states);
    });
    EXPECT_EQ(scene.grid.formKindAt(2), 0) << "a pass without the dirty flag keeps the old marks";
    scene.refresh();
    // Position 3 is index 2 and position 6 is index 5. A playback segment reads 2, and 3 once it
    // has a vary; a position without a segment reads 0.
    EXPECT_EQ(scene.grid.formKindAt(2), 2);
    EXPECT_EQ(scene.grid.formKindAt(5), 3);
    EXPECT_EQ(scene.grid.formKindAt(0), 0);
    EXPECT_EQ(scene.grid.formStateAt(9), 0) << "an empty position reads 0";

    // ORIGINAL 3 changes after FORM wrote CAPTURED 3.
    scene.fixture.read([](app::Lyrane& m) { m.addNote(0, 3, {15, 1, 50, 1}); });
    scene.refresh();
    // State 1 means the written pattern is behind its ORIGINAL: the segment was placed before the
    // note above was added.
    EXPECT_EQ(scene.grid.formStateAt(2), 1);
}

TEST(SetsGrid, FormMenuPopupCarriesTheEntriesTicksAndDisabledUndo) {
    GridScene scene;
    scene.place(4, "playback", 0, 9);
    // This call counts positions from 1, unlike formKindAt, so 4 is the segment placed above.
    const FormMenuContext context = scene.grid.formMenuContext(4);
    ASSERT_TRUE(context.segment);
    EXPECT_EQ(context.edited, 1);
    EXPECT_TRUE(context.canUndo);
    const juce::PopupMenu menu = SetsGrid::buildFormMenu(formMenuEntries(context));
    // Spells the menu out with one token for each item: a bar for a separator, # for a header,
    // brackets for a submenu, otherwise the ID with * when ticked and - when disabled. Comparing
    // the whole text fixes the order too, as in 6 and 7 standing before 3.
    std::string shape;
    // The iterator stays on the top level, so the RANDOM submenu gives one token and its own items
    // give none.
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSeparator)
            shape += "| ";
        else if (item.isSectionHeader)
            shape += "# ";
        else if (item.subMenu)
            shape += "[" + item.text.toStdString() + "] ";
        else
            shape += std::to_string(item.itemID) + (item.isTicked ? "*" : "") + (item.isEnabled ? "" : "-") + " ";
    }
    EXPECT_EQ(shape, "# 1* 2 6* 7 3 4 [RANDOM] | 5 ");
}

TEST(SetsGrid, PictureShowsTheFormRowTheEditedCellAndADragInFlight) {
    GridScene scene;
    scene.place(2, "playback");
    scene.place(5, "plain", 0, 31);
    scene.place(9, "playback", 1);
    scene.fixture.read([](app::Lyrane& m) {
        // ORIGINAL 2 and 1 change after FORM wrote them; CAPTURED 9 was twisted.
        m.addNote(0, 2, {15, 1, 50, 1});
        m.addNote(0, 1, {15, 1, 50, 1});
        // captured[8] is position 9, and there is a pattern to twist only because the segment at 9
        // was placed first.
        model::Pattern& twisted = *m.slots[0].sets->captured[8];
        twisted.chaos.emplace();
        twisted.chaos->live = true;
    });
    scene.refresh();
    EXPECT_EQ(scene.grid.formStateAt(1), 1);
    // ORIGINAL 1, the src of position 9, has changed as well, so the 2 for the twist takes
    // precedence over the 1.
    EXPECT_EQ(scene.grid.formStateAt(8), 2);
    const ProgramLook look;  // the program's fonts
    const juce::Image still = scene.fixture.snapshot(scene.grid, "sequencer/sets_grid_form");
    // The edited cell, ORIGINAL 1, is filled in its row colour at its centre
    // (the number is drawn there too, so probe just off it).
    const juce::Point<float> edited = scene.centre({O, 0});
    EXPECT_EQ(still.getPixelAt(static_cast<int>(edited.x) - 9, static_cast<int>(edited.y)), colourOfSet(O));

    // Mid-drag from ORIGINAL 2 onto BUILD 12: the ghost, the arrow and the target lit.
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const juce::Point<float> a = scene.centre({O, 1}), b = scene.centre({B, 11});
    scene.grid.mouseDown(syntheticMouseEvent(scene.grid, a, left, a, juce::Time::getCurrentTime(), 1, false));
    // The button stays down until the snapshot is taken, since the ghost and the arrow belong to a
    // drag still in progress.
    scene.grid.mouseDrag(syntheticMouseEvent(scene.grid, b, left, a, juce::Time::getCurrentTime(), 1, true));
    const juce::Image dragging = scene.fixture.snapshot(scene.grid, "sequencer/sets_grid_drag");
    EXPECT_TRUE(nearColour(dragging.getPixelAt(static_cast<int>(b.x) - 12, static_cast<int>(b.y)), colourOfSet(B)));
    scene.grid.mouseUp(syntheticMouseEvent(scene.grid, b, {}, a, juce::Time::getCurrentTime(), 1, true));
    EXPECT_TRUE(scene.grid.isFlashing());
    // No fadeFlash() has run since the drop, so the strength is still the full 1.
    EXPECT_EQ(scene.grid.flashStrength(), 1.0f);
}

TEST(SetsGrid, TheDropFlashFadesInThirteenTicks) {
    GridScene scene;
    scene.grid.pulse(B, 3);
    // Twelve ticks must leave something to see, and the thirteenth has to end on exactly 0: the
    // last check allows no rounding remainder.
    for (int tick = 1; tick <= 12; ++tick) scene.grid.fadeFlash();
    EXPECT_TRUE(scene.grid.isFlashing());
    EXPECT_GT(scene.grid.flashStrength(), 0.0f);
    scene.grid.fadeFlash();
    EXPECT_FALSE(scene.grid.isFlashing());
    EXPECT_EQ(scene.grid.flashStrength(), 0.0f);
}

}  // namespace
}  // namespace lr8::gui
