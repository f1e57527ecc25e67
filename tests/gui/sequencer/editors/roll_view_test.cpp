/*
 * Drives the piano roll component with synthetic mouse, wheel and key input and checks the model,
 * the cursor or the rendered pixels afterwards. The fixture fills the model with prepared notes,
 * sizes the roll and runs a forced refresh, so each test starts with pattern 1 shown. The roll
 * draws from what its last refresh took in, so a test that changes the model directly refreshes
 * before it looks or presses again. Press points are worked out from the roll's current geometry,
 * because the visible pitch window moves with its content.
 */
#include "gui/sequencer/editors/roll_view.h"

#include <gtest/gtest.h>

#include "gui/support/editor_material.h"
#include "gui/support/look_render.h"
#include "gui/support/program_look.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"
#include "session/lyrane.h"

namespace lr8::gui {
namespace {

class RollViewTest : public ::testing::Test {
protected:
    RollViewTest() {
        fixture.read([this](app::Lyrane& model) { offKey = drawEditorMaterial(model); });
        roll.setSize(816, 228);
        refresh(true);
    }

    app::Lyrane& model() { return fixture.model(); }
    // This stays pattern 1 of the first slot even after a test has selected another pattern.
    model::Pattern& pattern() { return *model().slots[0].original[0]; }
    // With `force` the roll takes the model's content whether or not it noticed a change; without
    // it the pass behaves like an idle one. The position states are built anew from the model for
    // each pass.
    void refresh(bool force) {
        fixture.read([&](app::Lyrane& m) {
            PositionStates states(m);
            roll.refreshFromModel(m, force, states);
        });
    }
    // The centre of a note's body at a fraction of its length.
    juce::Point<float> on(const model::Note& note, double along = 0.5) {
        // The geometry is asked for at each call, as the top pitch can differ from the last one.
        // Adding 6 to the row's top aims at the middle of its 12 px.
        const RollGeometry geo = roll.geometry();
        const double x = geo.xOfStep(note.s + note.l * along);
        const double y = geo.rowOf(note.p) * RollGeometry::kRowHeight + 6;
        return {static_cast<float>(x), static_cast<float>(y)};
    }
    juce::Point<float> at(double step, int pitch) {
        const RollGeometry geo = roll.geometry();
        return {static_cast<float>(geo.xOfStep(step)), static_cast<float>((geo.topPitch - pitch) * 12 + 6)};
    }
    // The transport running pattern 1 at 1-based step `step`; stopped below 1.
    void playAt(double step) {
        fixture.read([&](app::Lyrane& m) {
            if (step < 1) {
                m.play.reset();
                return;
            }
            m.play.emplace();
            m.play->playing = true;
            m.play->cursor.pattern = 1;
            m.play->cursor.step = step;
        });
    }
    // Compares start and pitch exactly and gives null when no note matches, so callers pass the
    // stored values and check the result before using it.
    model::NotePtr noteStartingAt(double s, double p) {
        for (const model::NotePtr& n : pattern().part.notes) {
            if (n->s == s && n->p == p) return n;
        }
        return nullptr;
    }

    ViewFixture fixture;
    // The roll is built from the fixture's context, so the fixture has to be declared first and
    // outlive it.
    RollView roll{fixture.ctx};
    model::NotePtr offKey;
};

TEST_F(RollViewTest, ShowsThePatternFromFourRowsAboveItsHighestNote) {
    EXPECT_EQ(roll.getName(), "roll");
    EXPECT_EQ(roll.drawnNotes().size(), pattern().part.notes.size());
    // The window opens four rows above the highest note, 74 + 4 = 78, and 228 px hold 228 / 12 =
    // 19 rows.
    EXPECT_EQ(roll.topRowPitch(), 78);  // highest note 74
    EXPECT_EQ(roll.geometry().rows(), 19);
    // Another, empty pattern places the window at 66.
    fixture.read([](app::Lyrane& m) { m.selectPattern(2, false); });
    refresh(true);
    EXPECT_TRUE(roll.drawnNotes().empty());
    EXPECT_EQ(roll.topRowPitch(), 66);
}

TEST_F(RollViewTest, PressesOnEmptyGridDrawOnlyInEditModeTwoAndARightPressDeletes) {
    const std::size_t before = pattern().part.notes.size();
    const juce::Point<float> empty = at(9.5, 74);
    simulateClick(roll, empty);  // ORIGINAL shown, not recording: mode 1
    EXPECT_EQ(pattern().part.notes.size(), before);

    fixture.read([](app::Lyrane& m) { m.setRecording(true); });
    // The press above and the one below hit the same spot; the edit mode is the difference that
    // lets the second one draw.
    ASSERT_EQ(model().rollEditMode(), 2);
    simulateClick(roll, empty);
    ASSERT_EQ(pattern().part.notes.size(), before + 1);
    // The new note becomes the selected one, which is how the test gets hold of it.
    const model::NotePtr drawn = model().selectedNote;
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->s, 9);   // snapped down to the one-step grid
    EXPECT_EQ(drawn->p, 74);  // D is in C major
    EXPECT_TRUE(fixture.hooks.dirty.load());

    // The roll must take in the new note first, or the right press would find nothing under it.
    refresh(true);
    simulateClick(roll, on(*drawn), true);
    EXPECT_EQ(pattern().part.notes.size(), before);
    EXPECT_FALSE(model().selectedNote);
}

TEST_F(RollViewTest, ADoubleClickOnANoteDeletesIt) {
    const std::size_t before = pattern().part.notes.size();
    const model::NotePtr note = noteStartingAt(2, 62);
    ASSERT_TRUE(note);
    simulateClick(roll, on(*note), false, true);
    // One note fewer shows that the pair of clicks removed this note and drew no other in its
    // place.
    EXPECT_EQ(pattern().part.notes.size(), before - 1);
    EXPECT_FALSE(noteStartingAt(2, 62));
    EXPECT_FALSE(model().noteDrag);
}

TEST_F(RollViewTest, DragsMoveANoteAndItsSizeHandleStretchesItInEditModeTwo) {
    struct Case {
        const char* what;
        bool recording;
        double s, p, along;  // the note and where along it the press lands
        double steps;        // dragged this many steps right
        double s2, l2;
    };
    // A press at 0.95 of a two-step note lands 0.1 step before its end, inside the size handle. In
    // mode 1 it still moves the note: 14 - 3 = 11 with the length kept at 2. In mode 2 the start
    // stays at 4 and one step of drag gives length 3.
    const Case cases[] = {
        {"move in mode 1", false, 0, 60, 0.5, 2, 2, 1},
        {"a handle press only moves in mode 1", false, 14, 72, 0.95, -3, 11, 2},
        {"size in mode 2", true, 4, 65, 0.95, 1, 4, 3},
    };
    // The cases share one pattern, so each looks up its own note and refreshes before it measures,
    // with the earlier moves already in place.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixture.read([&](app::Lyrane& m) { m.setRecording(c.recording); });
        const model::NotePtr note = noteStartingAt(c.s, c.p);
        ASSERT_TRUE(note);
        refresh(true);
        const juce::Point<float> from = on(*note, c.along);
        simulateDrag(roll, from, from + juce::Point<float>(static_cast<float>(c.steps * roll.geometry().colW()), 0));
        // The pointer taken before the drag still sees the result, because the gesture changes the
        // note object itself and does not replace it.
        EXPECT_EQ(note->s, c.s2);
        EXPECT_EQ(note->l, c.l2);
        EXPECT_EQ(note->p, c.p);
        EXPECT_FALSE(model().noteDrag);  // the release ended the gesture
    }
}

TEST_F(RollViewTest, DeleteAndBackspaceDeleteTheSelectedNoteAndOtherKeysPassOn) {
    for (int code : {juce::KeyPress::deleteKey, juce::KeyPress::backspaceKey}) {
        const std::size_t before = pattern().part.notes.size();
        const model::NotePtr note = pattern().part.notes.front();
        fixture.read([&](app::Lyrane& m) { m.selectedNote = note; });
        EXPECT_TRUE(roll.keyPressed(juce::KeyPress(code)));
        EXPECT_EQ(pattern().part.notes.size(), before - 1);
        EXPECT_FALSE(model().selectedNote);
    }
    const std::size_t before = pattern().part.notes.size();
    EXPECT_TRUE(roll.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));  // nothing selected: still consumed
    // An unhandled key returns false, which leaves it for other components to use.
    EXPECT_FALSE(roll.keyPressed(juce::KeyPress('a')));
    EXPECT_EQ(pattern().part.notes.size(), before);
}

// The grid starts at x 34: the hand shows over a note exactly where a press
// takes it, also on the column just right of the keys.
TEST_F(RollViewTest, TheHoverCursorShowsTheHandExactlyWhereAPressTakesTheNote) {
    const model::NotePtr first = noteStartingAt(0, 60);
    ASSERT_TRUE(first);
    const float y = on(*first).y;
    const juce::MouseCursor hand(juce::MouseCursor::DraggingHandCursor);
    struct Case {
        float x;
        bool takesNote;
    };
    // The note starts at step 0, which is x 34, so 33 lies just outside it and 34 is its first
    // column.
    for (const Case c : {Case{33, false}, Case{34, true}, Case{35, true}}) {
        const juce::Point<float> point{c.x, y};
        roll.mouseMove(syntheticMouseEvent(roll, point, {}, point, juce::Time::getCurrentTime(), 0, false));
        // The selection is cleared between hover and press, so a note selected by the case before
        // cannot pass for a hit of this one.
        fixture.read([](app::Lyrane& m) { m.selectedNote.reset(); });
        simulateClick(roll, point);
        EXPECT_EQ(model().selectedNote == first, c.takesNote) << "press at x " << c.x;
        EXPECT_EQ(roll.getMouseCursor() == hand, c.takesNote) << "hover at x " << c.x;
    }
}

TEST_F(RollViewTest, WithDivOnNotesAreLockedButTheKeyColumnStillAuditions) {
    fixture.read([this](app::Lyrane& m) {
        pattern().xf().div = 2;
        // Recording puts the roll in the mode where drawing, deleting and moving would otherwise
        // work, so it is the lock alone that stops the three gestures below.
        m.setRecording(true);
    });
    refresh(true);
    EXPECT_TRUE(roll.divLocked());
    const std::size_t before = pattern().part.notes.size();
    const model::NotePtr note = noteStartingAt(0, 60);
    simulateClick(roll, at(9.5, 74));                                       // would draw
    simulateClick(roll, on(*note), true);                                   // would delete
    simulateDrag(roll, on(*note), on(*note) + juce::Point<float>(100, 0));  // would move
    EXPECT_EQ(pattern().part.notes.size(), before);
    EXPECT_EQ(note->s, 0);

    // The y is worked out from the top row: with 78 at the top, pitch 65 is 13 rows down, at 13 *
    // 12 + 3 = 159. An x of 10 lies in the key column, left of the grid at 34.
    simulateClick(roll, {10, static_cast<float>((roll.topRowPitch() - 65) * 12 + 3)});
    EXPECT_EQ(model().heldNotes.count(65), 1u);
}

TEST_F(RollViewTest, TheWheelMovesTheWindowByTwoWithinItsLimits) {
    struct Case {
        float delta;
        bool reversed;
        int times;
        int top;
    };
    // The cases continue from one another, starting at 78: up to 80, two turns down to 76, then a
    // reversed wheel turns up into down and gives 74. The long runs stop at the limits, 96 at the
    // top and 30 at the bottom, where the last of the 19 rows is pitch 12.
    const Case cases[] = {
        {1, false, 1, 80}, {-1, false, 2, 76}, {1, true, 1, 74}, {1, false, 40, 96}, {-1, false, 60, 30}};
    for (const Case& c : cases) {
        juce::MouseWheelDetails wheel{0, c.delta, c.reversed, false, false};
        const juce::MouseEvent e =
            syntheticMouseEvent(roll, {100, 100}, {}, {100, 100}, juce::Time::getCurrentTime(), 0, false);
        for (int i = 0; i < c.times; ++i) roll.mouseWheelMove(e, wheel);
        EXPECT_EQ(roll.topRowPitch(), c.top);
    }
}

TEST_F(RollViewTest, AnUnchangedPassRebuildsNothingAndADirtyPassTakesTheEdit) {
    const model::NotePtr note = pattern().part.notes.front();
    note->v = 0.1;  // an edit the roll has not been told about
    refresh(false);
    // The roll still draws its own earlier value of 1, although the note in the model already
    // holds 0.1.
    EXPECT_EQ(roll.drawnNotes().front().note.v, 1);
    refresh(true);
    EXPECT_EQ(roll.drawnNotes().front().note.v, 0.1);
    // A change of the note count is seen even without the dirty flag.
    fixture.read([](app::Lyrane& m) { m.addNote(0, 1, {15, 1, 50, 1}); });
    refresh(false);
    EXPECT_EQ(roll.drawnNotes().size(), pattern().part.notes.size());
}

TEST_F(RollViewTest, PictureShowsKeyTintRingsTheSelectedAndTheMutedNotes) {
    fixture.read([this](app::Lyrane& m) {
        pattern().xf().density = 75;
        m.selectedNote = noteStartingAt(4, 65);
        pattern().start = 15;
        pattern().length = 12;  // steps 11..14 lie outside the loop
    });
    refresh(true);
    const ProgramLook look;  // the program's fonts
    const juce::Image image = fixture.snapshot(roll, "sequencer/roll_key");
    const RollGeometry geo = roll.geometry();
    const auto rowY = [&](int pitch) { return (geo.topPitch - pitch) * 12 + 6; };
    struct Probe {
        const char* what;
        int x, y;
        juce::uint32 argb;
    };
    // The last grey works out per channel as 0.7 * 141 + 0.3 * 138 = 140.1 for red and 0.7 * 141 +
    // 0.3 * 153 = 144.6 for blue, cut to 140 and 144. A change of either colour or of the alpha
    // needs a new sum.
    const Probe probes[] = {
        {"gap between keys and grid", 33, 2, 0xffd9d9d9},
        {"white key", 10, rowY(64), 0xfff7f7f7},
        // Off the KEY: the black key 0xff8d8d8d under 0xff8a8f99 at alpha 0.3.
        {"black key off the KEY", 10, rowY(66), 0xff8c8d90},
    };
    for (const Probe& p : probes) EXPECT_EQ(image.getPixelAt(p.x, p.y), juce::Colour(p.argb)) << p.what;
    // The selected note's outline (1.6 px, so no pixel is covered whole).
    const juce::Colour outline = image.getPixelAt(static_cast<int>(geo.xOfStep(5)), rowY(65) - 5);
    const juce::Colour navy(0xff1f3b8a);
    EXPECT_NEAR(outline.getRed(), navy.getRed(), 50);
    EXPECT_NEAR(outline.getGreen(), navy.getGreen(), 50);
    EXPECT_NEAR(outline.getBlue(), navy.getBlue(), 50);
    // In-key lanes are brightened, out-of-key lanes greyed.
    const juce::Colour inKey = image.getPixelAt(static_cast<int>(geo.xOfStep(1.5)), rowY(71));
    const juce::Colour outKey = image.getPixelAt(static_cast<int>(geo.xOfStep(1.5)), rowY(70));
    EXPECT_GT(inKey.getBrightness(), outKey.getBrightness());
    // The off-key C# carries its red ring.
    bool red = false;
    // The scan runs down the whole row and slightly beyond it, and one clearly red pixel is
    // enough, so the check does not depend on where the ring's edges fall.
    for (int dy = -8; dy <= 8; ++dy) {
        const juce::Colour c = image.getPixelAt(static_cast<int>(geo.xOfStep(7)), rowY(61) + dy);
        red = red || (c.getRed() > 200 && c.getGreen() < 120);
    }
    EXPECT_TRUE(red);
    // Columns outside the loop window are dimmed.
    EXPECT_LT(image.getPixelAt(static_cast<int>(geo.xOfStep(12.5)), 1).getBrightness(),
              image.getPixelAt(static_cast<int>(geo.xOfStep(9.5)), 1).getBrightness());
    ASSERT_TRUE(offKey);
}

TEST_F(RollViewTest, ThePlayheadTintsTheStepPlayingInTheShownPattern) {
    const RollGeometry geo = roll.geometry();
    // Row 0 lies above the highest note, so the pixel shows the bare grid and the tint can be
    // worked out from its colour before playback.
    const int x = static_cast<int>(geo.xOfStep(4.5)), y = 1;  // step 5 is column 4
    const juce::Colour before = roll.createComponentSnapshot(roll.getLocalBounds()).getPixelAt(x, y);
    playAt(5);
    refresh(false);  // the playhead moves without the dirty flag
    const juce::Colour playing = roll.createComponentSnapshot(roll.getLocalBounds()).getPixelAt(x, y);
    EXPECT_TRUE(nearColour(playing, before.overlaidWith(juce::Colour(0xffcb471d).withAlpha(0.22f))));
    playAt(-1);
    refresh(false);
    // Stopping must bring back exactly the first colour, so no tint is left behind.
    EXPECT_EQ(roll.createComponentSnapshot(roll.getLocalBounds()).getPixelAt(x, y), before);
}

TEST_F(RollViewTest, PictureWithDivOnShowsTheLockMessage) {
    fixture.read([this](app::Lyrane&) { pattern().xf().div = 3; });
    refresh(true);
    const ProgramLook look;  // the program's fonts
    const juce::Image image = fixture.snapshot(roll, "sequencer/roll_div3");
    bool amber = false;
    // Smoothed text has few pixels in its full colour, so the test searches the top right strip
    // until one is amber. The low blue limit tells the text from the grey grid.
    for (int x = 500; x < 808 && !amber; ++x) {
        for (int y = 4; y < 16 && !amber; ++y) {
            const juce::Colour c = image.getPixelAt(x, y);
            amber = c.getRed() > 150 && c.getGreen() > 90 && c.getGreen() < 160 && c.getBlue() < 60;
        }
    }
    EXPECT_TRUE(amber) << "the DIV message at the top right";
}

}  // namespace
}  // namespace lr8::gui
