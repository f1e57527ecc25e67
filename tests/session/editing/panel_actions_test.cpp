/*
 * Exercises panel actions on the slot at index 1: writing the note offset into the notes,
 * switching between the ORIGINAL, CAPTURED and BUILD views, and drawing curve presets over the
 * loop range. Tests set the session's fields directly, call one action and read the model back.
 * Going around the setters lets fractional, reversed and NaN loop bounds reach the curve code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

struct Panel : test::HeadlessLyrane {
    Panel() { app->setActiveSlot(1); }
    // Pattern numbers count from 1 while the list counts from 0, hence the n - 1.
    model::Pattern& original(int n) { return *app->slots[1].original[static_cast<std::size_t>(n - 1)]; }
    void give(int n, std::initializer_list<double> pitches) {
        model::Pattern& p = original(n);
        p.part.usesNotes = true;
        double s = 0;
        // Notes are laid end to end: the first starts at step 0, the next at 1, each one step long
        // with velocity 0.8.
        for (double pitch : pitches) p.part.notes.push_back(std::make_shared<model::Note>(model::Note{s++, 1, pitch, 0.8}));
    }
};

TEST(PanelActions, ApplyMovesTheOffsetIntoTheNotesClampedTo0To127) {
    struct Case {
        double offset;
        std::vector<double> before, after;
    };
    // 120 + 12 = 132 is held to 127, and 5 - 12 = -7 is held to 0; the notes that stay in range
    // move by the full offset.
    const Case cases[] = {
        {12, {60, 120}, {72, 127}},
        {-12, {5, 30}, {0, 18}},
        {0, {60}, {60}},
    };
    for (const Case& c : cases) {
        Panel t;
        model::Pattern& p = t.original(1);
        p.part.usesNotes = true;
        for (double pitch : c.before) p.part.notes.push_back(std::make_shared<model::Note>(model::Note{0, 1, pitch, 0.8}));
        p.part.noteOffset = c.offset;
        // A copy that shares the note objects keeps its pitches.
        const model::SharedNotes shared = p.part.notes;
        // The action has to put new note objects into the pattern: writing through the old
        // pointers would also change the pitches seen through the shared list.
        t.app->applyNoteOffset();
        ASSERT_EQ(p.part.notes.size(), c.after.size());
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(p.part.notes[i]->p, c.after[i]) << c.offset;
            EXPECT_EQ(shared[i]->p, c.before[i]) << c.offset;
        }
        // The offset must go back to 0, or it would count a second time on top of the moved
        // pitches.
        EXPECT_EQ(p.part.noteOffset, 0);
    }
}

TEST(PanelActions, ApplyWorksOnTheEditedPatternNotTheFollowedOne) {
    Panel t;
    t.give(1, {60});
    t.give(2, {60});
    t.original(2).part.noteOffset = 7;
    t.app->editingSeq = 2;
    // Since applying replaces the note objects, the selection has to be moved to the replacement;
    // otherwise it would point at a note the pattern no longer holds.
    t.app->selectedNote = t.original(2).part.notes[0];
    t.app->applyNoteOffset();
    EXPECT_EQ(t.original(2).part.notes[0]->p, 67);
    EXPECT_EQ(t.app->selectedNote, t.original(2).part.notes[0]);
    EXPECT_EQ(t.original(1).part.notes[0]->p, 60);
}

TEST(PanelActions, ShowOriginalAndAcceptBuildPreconditions) {
    Panel t;
    t.give(1, {60});
    ASSERT_FALSE(t.app->slots[1].sets);
    t.app->acceptBuild();  // no sets record: nothing
    EXPECT_FALSE(t.app->slots[1].sets);
    t.app->showOriginal();
    ASSERT_TRUE(t.app->slots[1].sets);
    EXPECT_EQ(t.app->slots[1].sets->view, "orig");

    t.app->workOnCaptured();
    t.app->acceptBuild();  // BUILD holds nothing used: the view stays
    EXPECT_EQ(t.app->slots[1].sets->view, "cap");
    t.app->showOriginal();
    EXPECT_EQ(t.app->slots[1].sets->view, "orig");
    // The view points at the slot's own list, not at a copy, so edits made through it land in
    // ORIGINAL.
    EXPECT_EQ(t.app->viewList, &t.app->slots[1].original);
}

// LOOP range → curve; positions outside the range keep their old value (7).
TEST(PanelActions, CurvePresetsShapeTheLoopRangeHeldTo1To16) {
    struct Case {
        const char* shape;
        double loopLo, loopHi;
        std::map<int, double> expected;  // position → value; others stay 7
    };
    // Values fall on multiples of 5. A rise runs from 50 to 100, so position 2 of 16 is 50 + 50/15
    // = 53.3, given as 55; a fall runs from 50 to 0, so position 6 of 5..9 is 37.5, given as 40. A
    // range of one position takes the starting value 50, with no division by its zero width.
    const Case cases[] = {
        {"rise", 1, 16, {{1, 50}, {2, 55}, {3, 55}, {4, 60}, {5, 65}, {6, 65}, {7, 70}, {8, 75},
                          {9, 75}, {10, 80}, {11, 85}, {12, 85}, {13, 90}, {14, 95}, {15, 95}, {16, 100}}},
        {"fall", 5, 9, {{5, 50}, {6, 40}, {7, 25}, {8, 15}, {9, 0}}},
        {"arch", 1, 5, {{1, 50}, {2, 85}, {3, 100}, {4, 85}, {5, 50}}},
        {"wobble", 3, 4, {{3, 50}, {4, 50}}},        // unknown shape: flat
        {"rise", 0.5, 3.9, {{1, 50}, {2, 75}, {3, 100}}},  // bounds truncated, lo held to 1
        {"rise", 15, 40, {{15, 50}, {16, 100}}},     // hi held to 16
        {"rise", 9, 4, {{9, 50}}},                   // hi below lo: only lo
        {"fall", -3, std::nan(""), {{1, 50}}},       // out of range and NaN: position 1 alone
        {"rise", 30, 40, {{16, 50}}},                // lo held to 16
    };
    for (const Case& c : cases) {
        // Each case runs for both curves in a fresh session, and the curve not being shaped must
        // keep its 7s.
        for (bool energy : {true, false}) {
            Panel t;
            std::array<double, 16>& curve = energy ? t.app->devEnergy : t.app->devGroove;
            std::array<double, 16>& other = energy ? t.app->devGroove : t.app->devEnergy;
            curve.fill(7);
            other.fill(7);
            t.app->loopLo = c.loopLo;
            t.app->loopHi = c.loopHi;
            if (energy) {
                t.app->shapeEnergyCurve(c.shape);
            } else {
                t.app->shapeGrooveCurve(c.shape);
            }
            for (int i = 1; i <= 16; ++i) {
                const auto it = c.expected.find(i);
                EXPECT_EQ(curve[static_cast<std::size_t>(i - 1)], it == c.expected.end() ? 7 : it->second)
                    << c.shape << " " << c.loopLo << ".." << c.loopHi << " position " << i << (energy ? " energy" : " groove");
                EXPECT_EQ(other[static_cast<std::size_t>(i - 1)], 7);
            }
        }
    }
}

}  // namespace
}  // namespace lr8::app
