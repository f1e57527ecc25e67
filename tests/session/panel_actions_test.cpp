/*
 * Checks actions that work on the active slot's patterns: applying a note offset, showing ORIGINAL
 * and accepting BUILD. Panel makes slot index 1 active and the tests read that same slot, so an
 * action that always used the first slot would fail here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

struct Panel : test::HeadlessLyrane {
    Panel() { app->setActiveSlot(1); }
    model::Pattern& original(int n) { return *app->slots[1].original[static_cast<std::size_t>(n - 1)]; }
    // Notes follow each other one step apart from step 0: pitches {60, 64} would start at 0 and 1.
    void give(int n, std::initializer_list<double> pitches) {
        model::Pattern& p = original(n);
        p.part.usesNotes = true;
        double s = 0;
        for (double pitch : pitches) p.part.notes.push_back(std::make_shared<model::Note>(model::Note{s++, 1, pitch, 0.8}));
    }
};

TEST(PanelActions, ApplyMovesTheOffsetIntoTheNotesClampedTo0To127) {
    struct Case {
        double offset;
        std::vector<double> before, after;
    };
    // 120 + 12 = 132 stops at 127 and 5 - 12 = -7 stops at 0, while the other note of each pair
    // moves by the full offset.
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
        // Must put new note objects into the pattern instead of changing the old ones, since
        // shared still points at those.
        t.app->applyNoteOffset();
        ASSERT_EQ(p.part.notes.size(), c.after.size());
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(p.part.notes[i]->p, c.after[i]) << c.offset;
            EXPECT_EQ(shared[i]->p, c.before[i]) << c.offset;
        }
        EXPECT_EQ(p.part.noteOffset, 0);
    }
}

TEST(PanelActions, ApplyWorksOnTheEditedPatternNotTheFollowedOne) {
    Panel t;
    t.give(1, {60});
    t.give(2, {60});
    t.original(2).part.noteOffset = 7;
    t.app->editingSeq = 2;
    // Applying replaces note objects, so the selection has to move to the new one; otherwise it
    // would point at a note no longer in the pattern.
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
    // Must not create the sets record as a side effect; showOriginal() does create it.
    t.app->acceptBuild();  // no sets record: nothing
    EXPECT_FALSE(t.app->slots[1].sets);
    t.app->showOriginal();
    ASSERT_TRUE(t.app->slots[1].sets);
    EXPECT_EQ(t.app->slots[1].sets->view, "orig");

    // Moves the view to "cap" first, so an ACCEPT BUILD that wrongly switched to ORIGINAL would
    // show.
    t.app->workOnCaptured();
    t.app->acceptBuild();  // BUILD holds nothing used: the view stays
    EXPECT_EQ(t.app->slots[1].sets->view, "cap");
    t.app->showOriginal();
    EXPECT_EQ(t.app->slots[1].sets->view, "orig");
    EXPECT_EQ(t.app->viewList, &t.app->slots[1].original);
}

}  // namespace
}  // namespace lr8::app
