#include <gtest/gtest.h>

#include "model/note_edits.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::kLead;

// The LEAD slot with four one-step notes on ORIGINAL P1 (steps 0, 4, 8, 12),
// shown in CAPTURED.
struct Tools : test::HeadlessLyrane {
    Tools() {
        app->setActiveSlot(kLead);
        model::Pattern& p = *app->slots[kLead].original[0];
        p.part.usesNotes = true;
        for (int k = 0; k < 4; ++k) {
            p.part.notes.push_back(std::make_shared<model::Note>(model::Note{k * 4.0, 4, 60.0 + k, 0.8}));
        }
        app->workOnCaptured();
    }
    model::Pattern& captured() { return *app->slots[kLead].sets->captured[0]; }
    std::size_t undoSize() { return captured().xfOrDefault().undo.size(); }
    int freshCount() {
        int n = 0;
        for (const model::NotePtr& note : captured().part.notes) n += note->_fresh;
        return n;
    }
};

TEST(CapturedTools, DivCutsTheLoopWindowAndMarksThePiecesFreshFor700Ms) {
    Tools t;
    t.captured().length = 8;  // notes at 8 and 12 lie outside the window
    t.app->cutNotes(2);
    // Inside the window every note is replaced by its pieces, all fresh.
    EXPECT_EQ(t.captured().part.notes.size(), 6u);
    EXPECT_EQ(t.freshCount(), 4);
    EXPECT_EQ(t.undoSize(), 1u);
    EXPECT_TRUE(t.captured().xfOrDefault().orig);
    EXPECT_EQ(t.app->slots[kLead].sets->src, "cap");
    t.queue.advance(700);
    EXPECT_EQ(t.freshCount(), 0);
}

TEST(CapturedTools, DivThreeOnDivTwoBakesFirstAndRecordedNotesStayWhole) {
    Tools t;
    model::SharedNotes& notes = t.captured().part.notes;
    notes.erase(notes.begin() + 1);  // notes at steps 0, 8 and 12
    notes[2]->rec = true;
    const model::Note recorded = *notes[2];
    t.captured().xf().div = 2;
    t.app->cutNotes(3);
    // Two notes eight steps apart baked into four, each cut in three; the
    // recorded one follows whole.
    ASSERT_EQ(t.captured().part.notes.size(), 13u);
    EXPECT_EQ(t.captured().part.notes.back()->s, recorded.s);
    EXPECT_EQ(t.captured().part.notes.back()->l, recorded.l);
    EXPECT_FALSE(t.captured().xfOrDefault().div > 1);
}

TEST(CapturedTools, RepeatsSeedAndUndo) {
    Tools t;
    t.app->setNoteRepeats(3);
    for (const model::NotePtr& note : t.captured().part.notes) EXPECT_EQ(note->r, 3);
    t.app->setNoteRepeats(1);
    for (const model::NotePtr& note : t.captured().part.notes) EXPECT_EQ(note->r, 0);
    for (int k = 0; k < 20; ++k) {
        const double seed = t.captured().xfOrDefault().seed;
        t.app->reseedPattern();
        EXPECT_NE(t.captured().xfOrDefault().seed, seed);
        EXPECT_GE(t.captured().xfOrDefault().seed, 1);
        EXPECT_LE(t.captured().xfOrDefault().seed, 999);
    }
    const double before = t.captured().xfOrDefault().seed;
    t.app->reseedPattern();
    t.app->undoTwist();
    EXPECT_EQ(t.captured().xfOrDefault().seed, before);
}

TEST(CapturedTools, DensityDragIsOneUndoStepAndNothingOutsideCaptured) {
    Tools t;
    for (double x : {92.0, 71.0, 42.4}) t.app->dragPatternSetting("density", x);
    EXPECT_EQ(t.captured().xfOrDefault().density, 40);
    t.app->dragPatternSetting("prob", 10);  // not a slider of this drag
    t.app->endPatternSettingDrag("density");
    EXPECT_EQ(t.undoSize(), 1u);
    t.app->dragPatternSetting("density", -30);
    t.app->endPatternSettingDrag("density");
    EXPECT_EQ(t.captured().xfOrDefault().density, 0);

    Tools o;
    o.app->chooseSet("orig");
    o.app->dragPatternSetting("density", 40);
    o.app->cutNotes(2);
    o.app->pressMemory(0, false);
    EXPECT_FALSE(o.app->memoryHold);
    EXPECT_EQ(o.app->slots[kLead].original[0]->xfOrDefault().density, 100);
    EXPECT_EQ(o.app->slots[kLead].original[0]->part.notes.size(), 4u);
}

TEST(CapturedTools, MemoriesStoreRecallAndAudition) {
    Tools t;
    // Out-of-range memories change nothing.
    for (int bad : {-1, 6}) {
        t.app->pressMemory(bad, false);
        EXPECT_FALSE(t.app->memoryHold) << bad;
    }
    t.captured().xf().density = 60;
    t.app->pressMemory(0, false);
    t.app->releaseMemory(false);  // an empty memory stores
    ASSERT_TRUE(t.captured().xfOrDefault().dumps[0]);
    EXPECT_EQ(t.captured().xfOrDefault().dumps[0]->density, 60);
    EXPECT_EQ(t.undoSize(), 0u);

    t.app->cutNotes(2);
    const std::size_t cutSize = t.captured().part.notes.size();
    // Held 320 ms: the memory plays, the release puts the cut notes back, no undo entry.
    t.app->pressMemory(0, false);
    t.queue.advance(320);
    EXPECT_EQ(t.captured().part.notes.size(), 4u);
    t.app->releaseMemory(false);
    EXPECT_EQ(t.captured().part.notes.size(), cutSize);
    EXPECT_EQ(t.undoSize(), 1u);

    // A short click recalls as one undo step.
    t.app->pressMemory(0, false);
    t.queue.advance(100);
    t.app->releaseMemory(false);
    EXPECT_EQ(t.captured().part.notes.size(), 4u);
    EXPECT_EQ(t.undoSize(), 2u);

    // Shift overwrites; a cancelled press does nothing.
    t.app->cutNotes(4);
    t.app->pressMemory(0, true);
    t.app->releaseMemory(false);
    EXPECT_EQ(t.captured().xfOrDefault().dumps[0]->notes.size(), 16u);
    t.app->pressMemory(1, false);
    t.app->releaseMemory(true);
    EXPECT_FALSE(t.captured().xfOrDefault().dumps[1]);
    t.app->releaseMemory(false);  // no press
}

}  // namespace
}  // namespace lr8::app
