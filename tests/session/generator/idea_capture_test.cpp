/*
 * Checks how the slots' patterns are frozen into an idea snapshot, the material GENERATE works
 * from. A snapshot holds two views of each slot: the notes per bar as they sound, and copies of
 * the patterns as they are stored. It also works out the number of bars, their lengths and which
 * roles have material. Later edits must not reach it, and a running preview must neither leak into
 * it nor be disturbed.
 */
#include <gtest/gtest.h>

#include "model/kinds.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;

// Length and velocity are fixed, because these tests vary the start and pitch alone.
model::Note noteAt(double start, double pitch) { return model::Note{start, 1, pitch, 0.8}; }

TEST(TakeIdeaSnapshot, NotesBarsAndRolesFromWhatTheSlotsPlay) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    // The slot index counts from 0 and the position from 1, so this note is in slot 2 and later
    // shows up in `bars[2]`. As the last position with material it makes the idea three bars long.
    app.addNote(1, 3, noteAt(2, 61));
    app.slots[1].original[2]->part.noteOffset = 2;
    app.slots[1].original[2]->part.scale = 1;  // major: 61 sounds as 60, plus the offset
    const std::shared_ptr<IdeaSnapshot> idea = app.takeIdeaSnapshot();
    EXPECT_EQ(idea->barCount, 3);
    ASSERT_EQ(idea->parts.size(), 4u);
    // Empty bars before the first note are kept, so a bar's index still equals its position minus
    // one.
    EXPECT_TRUE(idea->parts[1].bars[0].empty());
    ASSERT_EQ(idea->parts[1].bars[2].size(), 1u);
    EXPECT_EQ(idea->parts[1].bars[2][0].start, 2);
    EXPECT_EQ(idea->parts[1].bars[2][0].pitch, 62);
    EXPECT_EQ(idea->parts[1].bars[2][0].velocity, 0.8);
    const char* words[] = {"bass", "chords", "melody", "pad"};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(idea->parts[s].roleName, Lyrane::kSlotRoles[s]);
        EXPECT_EQ(idea->parts[s].roleWord, words[s]);
        EXPECT_NE(idea->parts[s].played[0], app.slots[s].original[0]) << "the snapshot owns copies";
        EXPECT_EQ(idea->parts[s].played.size(), 16u);
    }
    // The copy keeps the offset as a setting of its own, while the pitch under `bars` already
    // includes it. Applying the offset to that pitch again would count it twice.
    const model::Pattern& recorded = *idea->parts[1].played[2];
    EXPECT_EQ(recorded.part.noteOffset, 2);
    app.addNote(1, 3, noteAt(5, 64));
    EXPECT_EQ(recorded.part.notes.size(), 1u) << "a later note stays out of the snapshot";
    EXPECT_TRUE(idea->roles.at(model::kRoleChords).hasMaterial);
    // The first bar is counted from 1, like the positions, and not from 0 like the index into
    // `bars`.
    EXPECT_EQ(idea->roles.at(model::kRoleChords).firstBar, 3);
    EXPECT_FALSE(app.idea) << "taking a snapshot does not make it the current one";
    app.refreshIdea();
    EXPECT_EQ(app.idea->barCount, 3);
}

TEST(TakeIdeaSnapshot, DrumStepsAndBarLengths) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    // The lanes are emptied first, so the one step set below is the only drum material and decides
    // the bar count and the roles.
    for (const model::PatternPtr& p : app.slots[0].original) {
        for (model::DrumLaneSteps& lane : p->drums) lane = model::DrumLaneSteps{};
    }
    app.setDrumStep(5, 6, 9, true);  // HC on position 5
    app.slots[0].original[0]->length = 0;
    app.slots[0].original[1]->length = 24;
    app.slots[0].original[2]->length = 6;
    const std::shared_ptr<IdeaSnapshot> idea = app.takeIdeaSnapshot();
    EXPECT_EQ(idea->barCount, 5);
    EXPECT_EQ(idea->drums[4].lanes[6].on[9], 1);
    // A hit on this lane counts for the percussion role and leaves the drums role empty, although
    // both come from the same patterns of slot 1.
    EXPECT_TRUE(idea->roles.at(model::kRolePerc).hasMaterial);
    EXPECT_FALSE(idea->roles.at(model::kRoleDrums).hasMaterial);
    EXPECT_FALSE(idea->roles.at(model::kRoleBass).hasMaterial);
    // A bar length is brought to at most 16 steps, and a length of 0 stands for a full bar: 0
    // gives 16, 24 gives 16 and 6 stays 6.
    EXPECT_EQ(idea->barLengths[0], 16);
    EXPECT_EQ(idea->barLengths[1], 16);
    EXPECT_EQ(idea->barLengths[2], 6);
}

TEST(TakeIdeaSnapshot, APreviewIsSetAsideAndPutBack) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    app.addNote(0, 1, noteAt(0, 40));
    SlotPatterns preview;
    for (model::PatternSet& set : preview.slots) set = model::makeDefaultPatterns();
    preview.drums = model::makeDefaultPatterns();
    // The preview's note is at position 4 and the slot's own at position 1. A snapshot taken from
    // the wrong side would report four bars instead of one.
    preview.slots[0][3]->part.usesNotes = true;
    preview.slots[0][3]->part.notes.push_back(std::make_shared<model::Note>(noteAt(0, 50)));
    preview.barCount = 4;
    // Assigning copies the lists but shares the patterns they point to, which is why the pointer
    // check at the end can use `preview`.
    app.genPreview = preview;
    EXPECT_EQ(&app.playedSet(app.slots[0]), &app.genPreview->slots[0]);

    const std::shared_ptr<IdeaSnapshot> idea = app.takeIdeaSnapshot();
    EXPECT_EQ(idea->barCount, 1) << "the slots' own material, not the preview's";
    EXPECT_EQ(idea->parts[0].bars[0][0].pitch, 40);
    ASSERT_EQ(idea->parts[0].played[0]->part.notes.size(), 1u);
    EXPECT_EQ(idea->parts[0].played[0]->part.notes[0]->p, 40);
    ASSERT_TRUE(app.genPreview) << "the audition goes on";
    EXPECT_EQ(app.genPreview->barCount, 4);
    EXPECT_EQ(app.genPreview->slots[0][3], preview.slots[0][3]);
    // After the snapshot the drums must read from the preview's list again, or the audition would
    // change its beat halfway.
    EXPECT_EQ(&app.drumPatterns(), &app.genPreview->drums);
}

}  // namespace
}  // namespace lr8::app
