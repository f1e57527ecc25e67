/*
 * Checks how a slot's pattern sets, ORIGINAL, CAPTURED and BUILD, are chosen, accepted, swapped,
 * undone and migrated. A test builds its own headless session, fills patterns with short note
 * lists whose pitches serve as labels, calls the session and reads the pitches back. What a slot
 * plays and what it shows are separate choices, and the shown list is also reachable through the
 * pointer viewList, so the tests look at names and pointers alike. Set snapshots and pattern undo
 * entries are compared by number, which decides what undoTwist takes back.
 */
#include <gtest/gtest.h>

#include "model/note_edits.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;

// Puts newly allocated notes in place of the pattern's own, so Note objects that something else
// still shares keep their values. The third number in the braces is the pitch: {0, 1, 40} comes
// out of pitches() as 40.
void fill(model::Pattern& p, std::vector<model::Note> notes) {
    p.part.usesNotes = true;
    p.part.notes.clear();
    for (const model::Note& n : notes) p.part.notes.push_back(std::make_shared<model::Note>(n));
}

std::vector<double> pitches(const model::Pattern& p) {
    std::vector<double> out;
    for (const model::NotePtr& n : p.part.notes) out.push_back(n->p);
    return out;
}

TEST(Sets, FreshSlotPlaysAndShowsOriginalUntilAskedOtherwise) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    Slot& slot = a.slots[0];
    EXPECT_EQ(slotSetName(slot, "src"), "orig");
    EXPECT_EQ(slotSetName(slot, "view"), "orig");
    EXPECT_FALSE(a.isShowingCopy());
    SlotSets& sets = a.ensureSets(slot);
    // next counts from 1 while k counts from 0: the pattern at k = 0 has next 1, which is itself.
    // A fresh copy therefore repeats instead of running on to its neighbour.
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(sets.captured[k]->next, k + 1);
        EXPECT_EQ(sets.build[k]->next, k + 1);
    }
    // playCaptured moves the played set alone and the shown set stays ORIGINAL, unlike chooseSet
    // below, which moves both.
    a.playCaptured();
    EXPECT_EQ(&a.playedSet(slot), &sets.captured);
    EXPECT_EQ(&a.viewedSet(slot), &slot.original);
    EXPECT_FALSE(a.isCapturedView());

    a.chooseSet("build");
    EXPECT_EQ(a.viewList, &sets.build);
    EXPECT_EQ(&a.playedSet(slot), &sets.build);
    a.chooseSetAndPattern("cap", 5, false);  // selecting keeps the chosen set
    EXPECT_EQ(a.editingSeq, 5);
    EXPECT_EQ(a.viewList, &sets.captured);
    a.selectPattern(2, false);  // a plain selection goes back to ORIGINAL
    EXPECT_EQ(a.viewList, &slot.original);
    EXPECT_EQ(slotSetName(slot, "src"), "orig");
}

TEST(Sets, RecordArmsOnlyOnOriginal) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    a.chooseSet("cap");
    a.toggleRecord();
    EXPECT_FALSE(a.recording);  // REC records into ORIGINAL only

    a.selectPattern(1, false);
    // CAPTURED now plays while ORIGINAL is shown. That does not keep REC from arming, but arming
    // has to turn the played set back to ORIGINAL.
    a.playCaptured();
    a.toggleRecord();
    EXPECT_TRUE(a.recording);
    EXPECT_EQ(slotSetName(a.slots[0], "src"), "orig");

    a.setView("cap");
    a.fitSelection();  // showing a copy stops recording
    EXPECT_FALSE(a.recording);
}

TEST(Sets, AcceptBuildAndItsSingleUndo) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    Slot& slot = a.slots[0];
    // Index 0 has notes in ORIGINAL but none in BUILD, so its 40 must survive the accept; indices
    // 2 and 6 have notes in both and are replaced.
    fill(*slot.original[0], {{0, 1, 40}});
    fill(*slot.original[2], {{0, 1, 41}});
    slot.original[2]->drums[0].on[0] = true;
    slot.original[2]->next = 9;
    fill(*slot.original[6], {{0, 1, 42}});
    SlotSets& sets = a.ensureSets(slot);
    fill(*sets.build[2], {{0, 4, 60}});
    // The accept writes the division out as real notes: one note of pitch 60 with div 2 arrives as
    // {60, 60}. The div must then be gone, or the notes would be cut a second time.
    sets.build[2]->xf().div = 2;
    fill(*sets.build[6], {{1, 1, 70}, {5, 1, 72}});
    sets.segments.push_back({5, "playback", 0, {}, {}, {}, {}});
    a.chooseSet("build");

    EXPECT_TRUE(a.acceptBuildSets(slot));
    EXPECT_EQ(pitches(*slot.original[0]), std::vector<double>{40});
    EXPECT_EQ(pitches(*slot.original[2]), (std::vector<double>{60, 60}));  // DIV 2 baked
    EXPECT_FALSE(slot.original[2]->xfOrDefault().div > 1);
    EXPECT_TRUE(slot.original[2]->drums[0].on[0]);
    EXPECT_EQ(slot.original[2]->next, 9);
    EXPECT_EQ(pitches(*slot.original[6]), (std::vector<double>{70, 72}));
    EXPECT_FALSE(slot.original[6]->lr8Filled);
    for (int k = 0; k < 16; ++k) EXPECT_TRUE(sets.captured[k]->part.notes.empty() && sets.build[k]->part.notes.empty());
    EXPECT_EQ(sets.src, "orig");
    EXPECT_EQ(sets.view, "orig");
    EXPECT_TRUE(sets.segments.empty());

    a.viewList = &a.viewedSet(slot);
    a.undoTwist();  // the ORIGINAL view reaches the newer sets snapshot
    EXPECT_EQ(pitches(*slot.original[2]), std::vector<double>{41});
    EXPECT_EQ(pitches(*slot.original[6]), std::vector<double>{42});
    EXPECT_EQ(pitches(*sets.build[6]), (std::vector<double>{70, 72}));
    EXPECT_EQ(sets.view, "build");
    EXPECT_EQ(sets.segments.size(), 1u);
    EXPECT_EQ(a.viewList, &sets.build);
    EXPECT_FALSE(a.acceptBuildSets(a.slots[1]));  // nothing used in BUILD
}

TEST(Sets, SnapshotsKeepTheSixteenNewest) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    // Ids start at 1 here, so seventeen pushes give 1 to 17. The last push drops the oldest, id 1,
    // and leaves 2 to 17.
    for (int k = 0; k < 17; ++k) a.pushSetsSnapshot(a.slots[1], a.makeSetsSnapshot(a.slots[1], false));
    const std::vector<SetsSnapshot>& kept = a.slots[1].sets->snapshots;
    ASSERT_EQ(kept.size(), 16u);
    EXPECT_EQ(kept.front().id, 2);
    EXPECT_EQ(kept.back().id, 17);
    EXPECT_EQ(a.lastSetsSnapshotId(a.slots[1]), 17);
    EXPECT_EQ(a.lastSetsSnapshotId(a.slots[2]), -1);
    EXPECT_FALSE(a.popSetsSnapshot(a.slots[2]));
}

TEST(Sets, UndoTakesTheNewerOfSnapshotAndPatternEntry) {
    struct Case {
        const char* what;
        double patternId;
        bool capturedView;
        bool snapshotTaken;
        bool patternUndone;
    };
    // The snapshot has id 12 throughout. Against entry 9 it is the newer and is restored. Entry 15
    // is newer and is undone in CAPTURED, but in ORIGINAL it just holds the snapshot back and
    // nothing is undone.
    const Case cases[] = {
        {"snapshot 12 over entry 9", 9, true, true, false},
        {"entry 15 over snapshot 12 in CAPTURED", 15, true, false, true},
        {"entry 15 in ORIGINAL: nothing", 15, false, false, false},
    };
    for (const Case& c : cases) {
        HeadlessLyrane h;
        Lyrane& a = *h.app;
        Slot& slot = a.slots[0];
        // Choosing CAPTURED lets FORM write it, so the view comes first.
        if (c.capturedView) a.chooseSetAndPattern("cap", 1, false);
        else a.selectPattern(1, false);
        SlotSets& sets = *slot.sets;
        fill(*sets.captured[0], {{0, 1, 60}});
        fill(*slot.original[0], {{0, 1, 50}});
        a.undoSerial = 11;
        a.pushSetsSnapshot(slot, a.makeSetsSnapshot(slot, false));  // id 12
        fill(*sets.captured[0], {{0, 1, 61}});
        const model::PatternPtr shown = (c.capturedView ? sets.captured : slot.original)[0];
        // The counter starts one below the wanted id, 8 for entry 9, just as undoSerial 11 gives
        // snapshot 12.
        double counter = c.patternId - 1;
        // The entry is made to say that the notes before it were a single 99. No other line of
        // this test writes that pitch, so finding it in the shown pattern proves that this entry
        // was undone.
        model::NoteList before = model::snapshotNotes(*shown);
        before.notes = {{2, 1, 99}};
        shown->pushUndo(before, counter);

        a.undoTwist();
        EXPECT_EQ(sets.snapshots.empty(), c.snapshotTaken) << c.what;
        EXPECT_EQ(pitches(*sets.captured[0]) == std::vector<double>{60}, c.snapshotTaken) << c.what;
        EXPECT_EQ(pitches(*shown) == std::vector<double>{99}, c.patternUndone) << c.what;
    }
}

TEST(Sets, SwapCarriesSelfChains) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    model::PatternSet& list = a.slots[0].original;
    // Pattern 2 chains to itself and pattern 5 to pattern 1. After the swap the self-chain must
    // follow its pattern to place 5, while the chain to 1 keeps its number.
    list[1]->next = 2;
    list[4]->next = 1;
    const model::Pattern* two = list[1].get();
    a.swapPatterns(2, 5);
    EXPECT_EQ(list[4].get(), two);
    EXPECT_EQ(list[4]->next, 5);
    EXPECT_EQ(list[1]->next, 1);
}

TEST(Sets, BadIndicesChangeNothing) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    fill(*a.slots[0].original[0], {{0, 1, 60}});
    // Copies the list of shared pointers, not the patterns, so the comparison below notices a
    // moved or replaced pattern but not an edit inside one.
    const model::PatternSet before = a.slots[0].original;
    a.swapPatterns(0, 5);
    a.swapPatterns(3, 17);
    a.placeInBuild("orig", 0, 3);
    a.placeInBuild("orig", 1, 17);
    a.placeInBuild("cap", 1, 1);  // CAPTURED P1 unused
    EXPECT_EQ(a.slots[0].original, before);
    for (const model::PatternPtr& p : a.ensureSets(a.slots[0]).build) EXPECT_FALSE(p->lr8Filled);
    // With valid numbers P1 lands in BUILD at index 3, and its next is 4: the copy chains to its
    // own new place, not to P1.
    a.placeInBuild("orig", 1, 4);
    EXPECT_EQ(pitches(*a.slots[0].sets->build[3]), std::vector<double>{60});
    EXPECT_EQ(a.slots[0].sets->build[3]->next, 4);
}

TEST(Sets, MigrationBakesDivisionsAndNamesThem) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    model::Pattern& p4 = *a.slots[1].original[3];
    fill(p4, {{0, 3, 60}, {8, 1, 62}});
    p4.xf().div = 3;
    p4.xf().density = 50;
    model::Pattern& cap5 = *a.ensureSets(a.slots[1]).captured[4];
    fill(cap5, {{0, 2, 60}});
    cap5.xf().div = 2;
    a.migrateSets();
    // Slots and patterns are named from 1, so slots[1] and original[3] read as slots[2] and P4.
    EXPECT_EQ(a.migrationNotes,
              (std::vector<std::string>{"music.slots[2] ORIGINAL P4", "music.slots[2] CAPTURED P5"}));
    EXPECT_EQ(p4.part.notes.size(), 6u);  // each note cut in three
    EXPECT_EQ(p4.xfOrDefault().div, 0);
    EXPECT_EQ(p4.xfOrDefault().density, 50);  // the migration keeps DENSITY
}

// A click on an ORIGINAL pattern in the sets grid or in the drum pattern row:
// the slot plays and shows ORIGINAL and the pattern is selected, whether the
// slot had its sets already or not.
TEST(Sets, ChoosingAnOriginalPatternPlaysAndShowsOriginal) {
    struct Case {
        const char* what;
        bool withSets;
    };
    for (const Case& c : {Case{"a slot with sets", true}, Case{"a slot without sets", false}}) {
        HeadlessLyrane h;
        Lyrane& a = *h.app;
        Slot& slot = a.slots[0];
        if (c.withSets) a.chooseSetAndPattern("cap", 2, false);
        a.chooseOriginalPattern(5, false);
        EXPECT_EQ(slotSetName(slot, "src"), "orig") << c.what;
        EXPECT_EQ(slotSetName(slot, "view"), "orig") << c.what;
        EXPECT_EQ(a.viewList, &slot.original) << c.what;
        EXPECT_EQ(&a.playedSet(slot), &slot.original) << c.what;
        EXPECT_EQ(a.editingSeq, 5) << c.what;
        EXPECT_EQ(a.selLo, 5) << c.what;
        EXPECT_EQ(a.selHi, 5) << c.what;
    }
}

TEST(Sets, ChoosingAnOriginalPatternWhilePlayingCuesItOrJumps) {
    HeadlessLyrane h;
    Lyrane& a = *h.app;
    // Playback starts from BUILD, so the choices below have to change the set as well as the
    // pattern. The flag decides how: true leaves the cursor off pattern 4 for now, false moves it
    // to 6 at once.
    a.chooseSetAndPattern("build", 2, false);
    a.startPlayback();
    a.chooseOriginalPattern(4, true);
    EXPECT_EQ(slotSetName(a.slots[0], "src"), "orig");
    EXPECT_EQ(a.editingSeq, 4);
    EXPECT_NE(a.play->cursor.pattern, 4) << "cued for the end of the pass";
    a.chooseOriginalPattern(6, false);
    EXPECT_EQ(a.play->cursor.pattern, 6) << "playback restarts there";
}

}  // namespace
}  // namespace lr8::app
