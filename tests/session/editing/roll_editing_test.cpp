/*
 * Drives the piano roll through its gestures and checks the notes and undo steps they leave
 * behind. A gesture opens with rollPress, changes the note through dragNoteMove or dragNoteSize
 * and closes with endNoteDrag; velocity edits have their own begin and end. Drags outside the
 * matching gesture have no effect. Deleting, clearing, auditioning and fitting notes to the key
 * are checked on the same LEAD pattern.
 */
#include <gtest/gtest.h>

#include "chaos/twist/twist_pass.h"
#include "model/note_edits.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::kLead;

// The LEAD slot with its ORIGINAL P1 in view, recording on so the roll draws.
struct Roll : test::HeadlessLyrane {
    Roll() {
        app->setActiveSlot(kLead);
        app->recording = true;
    }
    model::Pattern& pattern() { return *app->currentPattern(); }
    // Inserts straight into the pattern without an undo step, so the undo counts below come from
    // the tested actions alone. The returned pointer is the object the pattern holds, which lets a
    // test follow it through a drag.
    model::NotePtr add(double s, double l, double p) {
        model::NotePtr note = std::make_shared<model::Note>(model::Note{s, l, p, 0.8});
        app->insertNote(pattern(), note);
        return note;
    }
    std::size_t undoSize() { return pattern().xfOrDefault().undo.size(); }
};

TEST(RollEditing, DrawingSnapsToTheGridAndTheKey) {
    struct Case {
        double snap, step, pitch;
        bool major;
        double start, length, expectedPitch;
    };
    // Start 3.7 falls back to 3.5 on a half-step grid. With snap 4 the start still falls on whole
    // step 14, and the length of 4 is cut to 2 because the pattern ends at 16. Pitch 130 is held
    // to 96, and 61 becomes 60 only when a key is set.
    const Case cases[] = {
        {0.5, 3.7, 64, false, 3.5, 0.5, 64},
        {4, 14.2, 64, false, 14, 2, 64},
        {1, 2, 61, false, 2, 1, 61},
        {1, 2, 61, true, 2, 1, 60},
        {1, 2, 130, false, 2, 1, 96},
    };
    for (const Case& c : cases) {
        Roll t;
        if (c.major) t.app->setKey(0, 1);
        t.app->rollSnap = c.snap;
        t.app->rollPress(c.step, c.pitch, nullptr, false);
        t.app->endNoteDrag();
        ASSERT_EQ(t.pattern().part.notes.size(), 1u) << c.step;
        const model::Note& n = *t.pattern().part.notes[0];
        EXPECT_EQ(n.s, c.start) << c.step;
        EXPECT_EQ(n.l, c.length) << c.step;
        EXPECT_EQ(n.p, c.expectedPitch) << c.step;
        EXPECT_EQ(t.undoSize(), 1u);
    }
}

TEST(RollEditing, DragGridFollowsTheNote) {
    Roll t;
    const model::Note fine{2.25, 0.75, 60, 1}, whole{2, 1, 60, 1}, half{2.5, 1, 60, 1};
    // Both start and length must fit the grid: 2.25 with 0.75 needs quarters, 2.5 with 1 needs
    // halves. Without a note the roll's own snap is used.
    EXPECT_EQ(t.app->dragGrid(&fine), 0.25);
    EXPECT_EQ(t.app->dragGrid(&whole), 1);
    EXPECT_EQ(t.app->dragGrid(&half), 0.5);
    t.app->rollSnap = 0.5;
    EXPECT_EQ(t.app->dragGrid(nullptr), 0.5);
}

TEST(RollEditing, MoveAndSizeGestures) {
    Roll t;
    t.app->setKey(0, 1);
    const model::NotePtr note = t.add(3, 1, 64);
    const model::NotePtr other = t.add(5, 1, 62);
    // One row down from 64 in C major is 62; onto the other note, which goes at release.
    t.app->rollPress(3, 64, note, false);
    // 3 + 2.2 lands on step 5. Rows count semitones and positive goes down, so 64 - 1 = 63, which
    // C major then pulls down to 62.
    t.app->dragNoteMove(2.2, 1);
    EXPECT_EQ(note->s, 5);
    EXPECT_EQ(note->p, 62);
    t.app->dragNoteSize(9);  // not a size gesture
    EXPECT_EQ(note->l, 1);
    t.app->endNoteDrag();
    EXPECT_EQ(t.pattern().part.notes, (model::SharedNotes{note}));
    EXPECT_EQ(t.undoSize(), 1u);
    // Up one row from 64 is 65.
    t.app->rollPress(5, 62, note, false);
    // Negative rows go up: 62 + 2 = 64 is already in the key, so nothing is pulled.
    t.app->dragNoteMove(0, -2);
    EXPECT_EQ(note->p, 64);
    t.app->endNoteDrag();

    const model::NotePtr sized = t.add(3, 1, 67);
    struct Case {
        double pointer, length;
    };
    // The step under the pointer is included: 5.2 puts the end at 6, and 6 - 3 = 3. A pointer
    // before the start leaves length 1, and one past the end stops at 16 - 3 = 13.
    for (const Case& c : {Case{5.2, 3}, Case{2, 1}, Case{40, 13}}) {
        t.app->rollPress(3, 67, sized, true);
        t.app->dragNoteSize(c.pointer);
        t.app->endNoteDrag();
        EXPECT_EQ(sized->l, c.length) << c.pointer;
    }
    (void)other;
}

TEST(RollEditing, TheGestureKeepsItsPatternAndDeleteClearUndo) {
    Roll t;
    const model::NotePtr a = t.add(0, 1, 60);
    t.add(4, 1, 62);
    t.app->rollPress(0, 60, a, false);
    t.app->editingSeq = 3;  // the roll stays on the gesture's pattern
    EXPECT_EQ(t.app->rollPatternNumber(), 1);
    t.app->endNoteDrag();
    EXPECT_EQ(t.app->rollPatternNumber(), 3);
    t.app->editingSeq = 1;

    t.app->selectedNote = a;
    t.app->deleteNote(a);
    EXPECT_EQ(t.pattern().part.notes.size(), 1u);
    EXPECT_FALSE(t.app->selectedNote);
    t.app->clearPatternNotes();
    EXPECT_TRUE(t.pattern().part.notes.empty());
    // One step each for the delete and the clear; the press and release without movement added
    // none.
    EXPECT_EQ(t.undoSize(), 2u);
    t.app->clearPatternNotes();  // nothing left: no undo step
    EXPECT_EQ(t.undoSize(), 2u);

    // A division locks drawing and deleting.
    t.add(0, 4, 60);
    t.pattern().xf().div = 2;
    t.app->rollPress(8, 60, nullptr, false);
    EXPECT_EQ(t.pattern().part.notes.size(), 1u);
    // The division shows the single note of length 4 as two, and both the roll's second entry and
    // the pattern refer to the same model note.
    EXPECT_EQ(t.app->rollNotes().size(), 2u);
    EXPECT_EQ(t.app->rollNotes()[1].model, t.pattern().part.notes[0]);
}

TEST(RollEditing, EditMode) {
    Roll t;
    EXPECT_EQ(t.app->rollEditMode(), 2);
    t.app->recording = false;
    EXPECT_EQ(t.app->rollEditMode(), 1);
    t.app->workOnCaptured();
    // CAPTURED gives mode 2 even though recording is still off.
    EXPECT_EQ(t.app->rollEditMode(), 2);
}

TEST(RollEditing, AuditionSoundsWithTheNoteOffsetFor170Ms) {
    Roll t;
    t.pattern().part.noteOffset = 12;
    // Stored 60 sounds as 60 + 12 = 72, so the held key is looked up under 72.
    t.app->auditionNote(60);
    EXPECT_TRUE(t.app->heldNotes.count(72));
    t.queue.advance(169);
    EXPECT_TRUE(t.app->heldNotes.count(72));
    t.queue.advance(1);
    EXPECT_FALSE(t.app->heldNotes.count(72));
}

TEST(RollEditing, VelocityLaneClampsStepAndValueAsOneUndoStep) {
    Roll t;
    t.add(0, 1, 60);
    t.add(15.5, 0.5, 62);
    t.app->dragVelocity(0, 0.2);  // no gesture open
    EXPECT_EQ(t.pattern().part.notes[0]->v, 0.8);
    t.app->beginVelocityEdit();
    // Step 20 is held to 15 and finds the note that starts at 15.5, inside that step; 1.4 is held
    // to 1. Step -3 is held to 0.
    t.app->dragVelocity(20, 1.4);
    t.app->dragVelocity(-3, 0.3);
    t.app->endVelocityEdit();
    EXPECT_EQ(t.pattern().part.notes[1]->v, 1);
    EXPECT_EQ(t.pattern().part.notes[0]->v, 0.3);
    EXPECT_EQ(t.undoSize(), 1u);
}

TEST(RollEditing, ScaleToGridTiesMergesAndUndoes) {
    Roll t;
    t.app->setKey(0, 1);
    t.add(0, 1, 60);
    t.add(1, 1, 61);
    t.add(2, 1, 63);
    t.add(2, 2, 64);
    ASSERT_EQ(t.app->countNotesOffKey(), 2);
    // Copies of the values, not pointers, so the later edits cannot alter what undo is compared
    // with.
    const std::vector<model::Note> before = model::noteValues(t.pattern().part.notes);
    t.app->scaleToGrid();
    const std::vector<model::Note> after = model::noteValues(t.pattern().part.notes);
    ASSERT_EQ(after.size(), 3u);  // 63 rose to 64 and merged with the note there
    // 61 rises to 62 here, whereas drawing the same pitch in this key gives 60.
    EXPECT_EQ(after[1].p, 62);
    EXPECT_EQ(after[2].p, 64);
    EXPECT_EQ(after[2].l, 2);
    EXPECT_EQ(t.undoSize(), 1u);
    ASSERT_TRUE(t.app->canUndoScale());
    t.app->undoScale();
    EXPECT_TRUE(chaos::sameNotes(model::noteValues(t.pattern().part.notes), before));
    // Undoing uses up the saved state, so it works once per scaling.
    EXPECT_FALSE(t.app->canUndoScale());

    t.app->scaleToGrid();
    t.pattern().part.notes[0]->p = 72;  // changed since: no UNDO SCALE
    EXPECT_FALSE(t.app->canUndoScale());

    Roll free;  // no KEY scale: nothing
    free.add(0, 1, 61);
    free.app->scaleToGrid();
    EXPECT_EQ(free.pattern().part.notes[0]->p, 61);
    EXPECT_FALSE(free.app->canUndoScale());
}

}  // namespace
}  // namespace lr8::app
