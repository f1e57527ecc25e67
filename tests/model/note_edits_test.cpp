/*
 * Checks how edits to a pattern's notes and settings are recorded and taken back. An edit takes a
 * snapshot before the change, compares its signature with the one afterwards, and pushes the
 * earlier snapshot on the undo list only if they differ. The caller owns the counter that stamps
 * the recorded steps, so one counter can order edits across patterns. undo and setNotes go the
 * other way and turn a snapshot back into live notes.
 */
#include "model/note_edits.h"

#include <gtest/gtest.h>

namespace lr8::model {
namespace {

NotePtr note(double s, double p, double l = 1, double v = 1, double r = 0) {
    return std::make_shared<Note>(Note{s, l, p, v, r, false, false});
}

Pattern notePattern(SharedNotes notes) {
    Pattern pattern = *makePattern(0);
    pattern.part.usesNotes = true;
    pattern.part.notes = std::move(notes);
    return pattern;
}

TEST(NoteEditsTest, SignatureIsCanonical) {
    EXPECT_EQ(noteListSignature(snapshotNotes(*makePattern(0))), "|100|100|1");
    EXPECT_EQ(noteListSignature(snapshotNotes(notePattern({note(0, 60)}))), "0,60,1,1,1|100|100|1");

    // The signature writes the notes sorted by start, each as start, pitch, length, velocity,
    // division, then density, probability and seed. The note at 2 is listed first here but comes
    // out second, and its r of 0 is written as 1. Flags, direction and time stamp are left out, so
    // they cannot make two lists differ.
    NoteList list;
    list.notes = {Note{2, 0.5, 64, 0.25, 0, true, false}, Note{0, 1, 60, 1, 3, false, true}};
    list.density = 50;
    list.seed = 7;
    list.div = 2;
    list.divVel = {{3, 0.5}, {-1, 2}};
    list.hasDir = true;
    list.dir = 0;
    list.t = 12;
    EXPECT_EQ(noteListSignature(list), "0,60,1,1,3;2,64,0.5,0.25,1|50|100|7|div2|v-1:2|v3:0.5");

    NoteList same = list;
    std::swap(same.notes[0], same.notes[1]);
    same.notes[1].r = 1;  // r 1 and r 0 are both undivided
    same.hasDir = false;
    same.t.reset();
    EXPECT_EQ(noteListSignature(same), noteListSignature(list));
    // A div of 1 drops the div field just as 0 does, but the division velocities stay in the
    // signature.
    same.div = 1;
    EXPECT_EQ(noteListSignature(same), "0,60,1,1,3;2,64,0.5,0.25,1|50|100|7|v-1:2|v3:0.5");
}

TEST(NoteEditsTest, XfOrDefaultOnlyLooksAndXfCreates) {
    Pattern pattern = *makePattern(0);
    const XfState& defaults = pattern.xfOrDefault();
    EXPECT_EQ(defaults.density, 100);
    EXPECT_EQ(defaults.prob, 100);
    EXPECT_EQ(defaults.seed, 1);
    EXPECT_EQ(defaults.div, 0);
    EXPECT_FALSE(pattern.xfBlock);
    pattern.xf().seed = 9;
    ASSERT_TRUE(pattern.xfBlock);
    EXPECT_EQ(pattern.xfOrDefault().seed, 9);
    // The change to one pattern's seed must not reach the defaults that other patterns read.
    EXPECT_EQ(makePattern(1)->xfOrDefault().seed, 1);
}

TEST(NoteEditsTest, EditsThatChangeNothingRecordNothing) {
    double counter = 0;
    Pattern pattern = notePattern({note(0, 60), note(4, 62)});

    EXPECT_FALSE(pattern.endEdit(false, counter));  // no beginEdit
    pattern.beginEdit();
    // The pitch of the test is that states are compared, not writes: the start goes to 3 and back
    // to 0, so nothing is recorded, yet the pending snapshot is still cleared.
    pattern.part.notes[0]->s = 3;
    pattern.part.notes[0]->s = 0;
    EXPECT_FALSE(pattern.endEdit(false, counter));
    EXPECT_FALSE(pattern.xfBlock->pending);

    const struct {
        const char* name;
        std::function<void()> edit;
    } noEdits[] = {
        {"reorder", [&] { std::swap(pattern.part.notes[0], pattern.part.notes[1]); }},
        {"recorded flag", [&] { pattern.part.notes[0]->rec = true; }},
        {"fresh flag", [&] { pattern.part.notes[1]->_fresh = true; }},
        {"direction", [&] { pattern.direction = 0; }},
        {"r from 0 to 1", [&] { pattern.part.notes[1]->r = 1; }},
        {"empty function", nullptr},
    };
    // The edits build on each other without a reset. Each touches something the signature ignores,
    // so the result is 0 steps, and passing true does not set orig either.
    for (const auto& c : noEdits) {
        EXPECT_EQ(pattern.editWithUndo(c.edit, true, counter), 0) << c.name;
    }
    EXPECT_TRUE(pattern.xfBlock->undo.empty());
    EXPECT_FALSE(pattern.xfBlock->orig);
    EXPECT_EQ(counter, 0);
}

TEST(NoteEditsTest, RecordedEditsAreStampedAndOrigKeepsTheFirst) {
    double counter = 10;
    Pattern pattern = notePattern({note(0, 60)});

    pattern.beginEdit();
    pattern.part.notes[0]->p = 61;
    EXPECT_TRUE(pattern.endEdit(true, counter));
    EXPECT_EQ(counter, 11);
    ASSERT_EQ(pattern.xfBlock->undo.size(), 1u);
    EXPECT_EQ(pattern.xfBlock->undo[0].t, 11);
    // An undo step holds the state before its edit, hence pitch 60 and not 61.
    EXPECT_EQ(pattern.xfBlock->undo[0].notes[0].p, 60);
    ASSERT_TRUE(pattern.xfBlock->orig);
    EXPECT_EQ(pattern.xfBlock->orig->t, 11);

    // True asks for orig again, but the first one stays: it holds pitch 60 through all later
    // edits.
    EXPECT_EQ(pattern.editWithUndo([&] { pattern.part.notes[0]->p = 62; }, true, counter), 1);
    EXPECT_EQ(pattern.editWithUndo([&] { pattern.xf().density = 30; }, false, counter), 1);
    EXPECT_EQ(counter, 13);
    EXPECT_EQ(pattern.xfBlock->orig->notes[0].p, 60);
    EXPECT_EQ(pattern.xfBlock->undo.back().notes[0].p, 62);
    EXPECT_EQ(pattern.xfBlock->undo.back().t, 13);
}

TEST(NoteEditsTest, TheSixtyFifthEditDropsTheOldest) {
    double counter = 0;
    Pattern pattern = notePattern({note(0, 0)});
    for (int i = 1; i <= 65; ++i) {
        // Edit i stores the old pitch i - 1 under stamp i. After 65 edits the step with pitch 0
        // and stamp 1 has been dropped, leaving pitch 1 and stamp 2 in front.
        ASSERT_EQ(pattern.editWithUndo([&] { pattern.part.notes[0]->p = i; }, false, counter), 1);
    }
    const std::vector<NoteList>& undo = pattern.xfBlock->undo;
    ASSERT_EQ(undo.size(), 64u);
    EXPECT_EQ(undo.front().notes[0].p, 1);  // the step holding pitch 0 is gone
    EXPECT_EQ(undo.front().t, 2);
    for (std::size_t i = 1; i < undo.size(); ++i) EXPECT_GT(*undo[i].t, *undo[i - 1].t);
}

TEST(NoteEditsTest, UndoRestoresNotesAndSettingsButNotDirection) {
    double counter = 0;
    Pattern pattern = notePattern({note(0, 60, 2, 0.5, 3)});
    pattern.xf().divVel = {{0, 0.25}};
    pattern.part.notes[0]->rec = true;
    EXPECT_FALSE(makePattern(0)->undo());

    ASSERT_EQ(pattern.editWithUndo(
                  [&] {
                      XfState& xf = pattern.xf();
                      xf.density = 20;
                      xf.prob = 40;
                      xf.seed = 5;
                      xf.div = 3;
                      xf.divVel.clear();
                      pattern.part.notes.push_back(note(8, 72));
                  },
                  false, counter),
              1);
    pattern.direction = 1;
    // Leaving note mode after the edit shows that undo switches it back on, as the restored list
    // would not play otherwise.
    pattern.part.usesNotes = false;

    ASSERT_TRUE(pattern.undo());
    const XfState& xf = *pattern.xfBlock;
    EXPECT_EQ(xf.density, 100);
    EXPECT_EQ(xf.prob, 100);
    EXPECT_EQ(xf.seed, 1);
    EXPECT_EQ(xf.div, 0);
    EXPECT_EQ(xf.divVel, (DivVelocities{{0, 0.25}}));
    EXPECT_TRUE(xf.undo.empty());
    EXPECT_EQ(pattern.direction, 1);
    EXPECT_TRUE(pattern.part.usesNotes);
    ASSERT_EQ(pattern.part.notes.size(), 1u);
    const Note& restored = *pattern.part.notes[0];
    EXPECT_EQ(restored.l, 2);
    EXPECT_EQ(restored.v, 0.5);
    EXPECT_EQ(restored.r, 3);
    EXPECT_FALSE(restored.rec);
    EXPECT_EQ(counter, 1);
}

TEST(NoteEditsTest, SetNotesAppliesTheDirectionOnlyWhenAsked) {
    NoteList list;
    list.notes = {Note{1, 1, 50, 1, 1, true, true}};
    list.hasDir = true;
    list.dir = 5;
    Pattern pattern = *makePattern(0);
    pattern.setNotes(list, false);
    EXPECT_EQ(pattern.direction, 3);
    EXPECT_EQ(pattern.part.notes[0]->r, 0);
    EXPECT_FALSE(pattern.part.notes[0]->rec || pattern.part.notes[0]->_fresh);
    pattern.setNotes(list, true);
    EXPECT_EQ(pattern.direction, 5);
    // A dir value counts only together with hasDir, so the 2 set here is ignored even though the
    // direction is asked for.
    list.hasDir = false;
    list.dir = 2;
    pattern.setNotes(list, true);
    EXPECT_EQ(pattern.direction, 5);
}

TEST(NoteEditsTest, SetNoteDivChangesSharedNotesInPlace) {
    Pattern pattern = notePattern({note(0, 60), note(2, 62, 1, 1, 4)});
    // A plain copy holds the same Note objects, so a change made through one pattern shows in the
    // other. Code that needs independent notes has to clone.
    const Pattern copy = pattern;
    pattern.setNoteDiv(3);
    EXPECT_EQ(copy.part.notes[0]->r, 3);
    pattern.setNoteDiv(1);
    EXPECT_EQ(copy.part.notes[1]->r, 0);

    // In step mode the stored list is not what plays, so the switch to note mode starts from an
    // empty list and the old note is not brought back.
    Pattern stepMode = *makePattern(0);
    stepMode.part.notes = {note(0, 60)};
    stepMode.setNoteDiv(2);
    EXPECT_TRUE(stepMode.part.usesNotes);
    EXPECT_TRUE(stepMode.part.notes.empty());
}

}  // namespace
}  // namespace lr8::model
