/*
 * Covers small helpers for lists of notes, names, steps and contexts. Normalising edits a list in
 * place so that notes of one pitch no longer overlap, with recorded notes left alone; the
 * conversions move between plain values and shared notes. Empty lists, NaN and 0 have fixed
 * answers here.
 */
#include "chaos/note_list_functions.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lr8::chaos {
namespace {

using model::Note;

// The fields are filled by position, with 0 for r, so a test that needs r or _fresh sets it
// afterwards.
Note note(double s, double l, double p, double v = 1, bool rec = false) { return Note{s, l, p, v, 0, rec, false}; }

TEST(NormalizeNotes, TrimsOverlapsAndMergesEqualStartsPerPitch) {
    struct Case {
        const char* what;
        std::vector<Note> notes;
        std::vector<Note> expected;
    };
    // Each case is compared in list order, which normalising keeps even when starts are unsorted.
    // In the rounding case just the length is rounded: the cut note ends at 1.235, a hair after
    // the next start at 1.23456.
    const Case cases[] = {
        {"an earlier note is cut where the later starts", {note(0, 2, 60), note(1, 1, 60)},
         {note(0, 1, 60), note(1, 1, 60)}},
        {"equal starts merge into the longest with the loudest velocity", {note(0, 1, 60, 0.9), note(0, 2, 60, 0.5)},
         {note(0, 2, 60, 0.9)}},
        {"other pitches never touch", {note(0, 2, 60), note(1, 1, 62), note(0, 1, 62)},
         {note(0, 2, 60), note(1, 1, 62), note(0, 1, 62)}},
        {"a recorded note is neither trimmed nor merged", {note(0, 2, 60, 1, true), note(1, 1, 60), note(1, 2, 60)},
         {note(0, 2, 60, 1, true), note(1, 2, 60)}},
        {"the cut is rounded to thousandths", {note(0, 2, 60), note(1.23456, 1, 60)},
         {note(0, 1.235, 60), note(1.23456, 1, 60)}},
        {"no overlap, nothing to do", {note(0, 1, 60), note(2, 1, 60)}, {note(0, 1, 60), note(2, 1, 60)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Note> notes = c.notes;
        normalizeNotes(notes);
        const std::vector<Note>& expected = c.expected;
        ASSERT_EQ(notes.size(), expected.size());
        for (std::size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i].s, expected[i].s);
            EXPECT_EQ(notes[i].l, expected[i].l);
            EXPECT_EQ(notes[i].p, expected[i].p);
            EXPECT_EQ(notes[i].v, expected[i].v);
        }
    }
}

TEST(NormalizeNotes, MergingKeepsTheLargerDivisionAndTheListOrder) {
    // The survivor mixes both notes at 0: length 3 from the second, r 3 and velocity 1 from the
    // first.
    std::vector<Note> notes = {note(4, 1, 64), note(0, 1, 60), note(0, 3, 60, 0.2)};
    notes[1].r = 3;
    normalizeNotes(notes);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].p, 64);
    EXPECT_EQ(notes[1].l, 3);    // the longest stays
    EXPECT_EQ(notes[1].r, 3);    // with the larger division
    EXPECT_EQ(notes[1].v, 1);    // and the louder velocity
}

TEST(NoteValues, CopiesAndPlainNewNotes) {
    Note fresh = note(1, 2, 60, 0.5);
    fresh.r = 1;
    fresh._fresh = true;
    fresh.rec = true;
    // New notes start without r, _fresh and rec, whereas copying values below keeps all three.
    const model::SharedNotes made = notesFromValues({fresh});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->r, 0);
    EXPECT_FALSE(made[0]->_fresh);
    EXPECT_FALSE(made[0]->rec);
    EXPECT_EQ(made[0]->l, 2);
    const std::vector<Note> back = copyNoteValues({std::make_shared<Note>(fresh)});
    EXPECT_TRUE(back[0]._fresh);
    EXPECT_TRUE(back[0].rec);
    EXPECT_EQ(back[0].r, 1);
}

TEST(TextAndSteps, JoinNamesCyclicDistanceAndStepBefore) {
    EXPECT_EQ(joinNames({}), "");
    EXPECT_EQ(joinNames({"Honey"}), "Honey");
    EXPECT_EQ(joinNames({"Honey", "Chili"}), "Honey and Chili");
    EXPECT_EQ(joinNames({"Honey", "Chili", "Smoke"}), "Honey, Chili and Smoke");
    EXPECT_EQ(joinNames({"A", "B", "C", "D"}), "A, B, C and D");

    // The distance runs forwards round 16 steps: from 2 to 1 is 15 and from 2 to 15 is 13. An
    // empty list gives -1, below any real distance, and a NaN wins over the 3.
    EXPECT_EQ(maxCyclicDistance({1, 15}, 2), 15);
    EXPECT_EQ(maxCyclicDistance({}, 2), -1);
    EXPECT_EQ(maxCyclicDistance({2}, 2), 0);
    EXPECT_TRUE(std::isnan(maxCyclicDistance({NAN, 3}, 0)));

    // 0 and NaN both give 0, but this is no clamp, since -2 still goes down to -3.
    EXPECT_EQ(stepBefore(5), 4);
    EXPECT_EQ(stepBefore(0), 0);
    EXPECT_EQ(stepBefore(NAN), 0);
    EXPECT_EQ(stepBefore(-2), -3);
}

TEST(ContextIsEmpty, OnlyWithoutNotesScaleAndKicks) {
    Context c;
    // The role and the own scale don't count; each copy below then adds one thing that does.
    c.role = "BASS";
    c.ownScale = {0, 2};
    EXPECT_TRUE(contextIsEmpty(c));
    Context withKick = c;
    withKick.kickSteps = {0};
    EXPECT_FALSE(contextIsEmpty(withKick));
    Context withScale = c;
    withScale.scale = {0};
    EXPECT_FALSE(contextIsEmpty(withScale));
    Context withNote = c;
    withNote.others.push_back({});
    EXPECT_FALSE(contextIsEmpty(withNote));
}

}  // namespace
}  // namespace lr8::chaos
