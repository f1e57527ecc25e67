#include <gtest/gtest.h>

#include <memory>

#include "gui/page/keyboard_texts.h"
#include "model/kinds.h"
#include "support/clock_ticks.h"
#include "support/headless_lyrane.h"

namespace lr8::gui {
namespace {

// The page's status line over a headless session whose P1 holds the safety
// bound's 1024 notes (64 on every step) and whose P2 holds none.
struct FullFirstPattern : test::HeadlessLyrane {
    FullFirstPattern() {
        queue.advance(10000);
        app->ensureEngine();
        for (int step = 0; step < 16; ++step) {
            for (int pitch = 40; pitch < 104; ++pitch) {
                app->addNote(0, 1, model::Note{static_cast<double>(step), 1, static_cast<double>(pitch), 1});
            }
        }
    }
    bool marked() const { return keyboardStatusText(recordingFacts(*app)).contains("the most it takes"); }
    void key(int pitch) {
        app->keyboardNoteOn(pitch);
        app->keyboardNoteOff(pitch);
    }
    std::size_t notesIn(int n) const {
        return app->slots[0].original[static_cast<std::size_t>(n - 1)]->part.notes.size();
    }
};

// The mark describes the pattern written into now: after a take fills P1 and
// the musician selects P2, the keys written into P2 leave the line unmarked;
// it comes back with P1, step by step and live as the chain reaches it.
TEST(StatusLineFullMark, FollowsThePatternBeingRecordedInto) {
    FullFirstPattern page;
    page.app->setRecording(true);
    page.key(110);
    EXPECT_EQ(page.notesIn(1), 1024u);
    EXPECT_TRUE(page.marked());
    page.app->selectPattern(2, false);
    for (int pitch : {60, 62, 64}) page.key(pitch);
    EXPECT_EQ(page.notesIn(2), 3u);
    EXPECT_FALSE(page.marked()) << "P2 is recorded into now";
    page.app->selectPattern(1, false);
    EXPECT_TRUE(page.marked());

    page.app->selectPattern(2, false);
    page.app->loopLo = 1;
    page.app->loopHi = 2;
    page.app->toggleNextChain();
    page.app->startPlayback();
    test::runTicks(*page.app, page.queue, 1);
    EXPECT_FALSE(page.marked()) << "the transport plays P2";
    while (page.app->play->cursor.pattern == 2) test::runTicks(*page.app, page.queue, 1);
    EXPECT_TRUE(page.marked()) << "the transport plays P1";
}

// With REC off the roll draws only where CAPTURED or BUILD is shown: there
// the mark says that a pattern at the bound takes no drawn note.
TEST(StatusLineFullMark, WithRecOffFollowsTheRollWhereItDraws) {
    FullFirstPattern page;
    EXPECT_FALSE(page.marked()) << "ORIGINAL's roll only moves notes";
    page.app->copyPattern(model::kSetOriginal, 1, model::kSetCaptured, 1);
    page.app->chooseSetAndPattern(model::kSetCaptured, 1, false);
    EXPECT_TRUE(keyboardStatusText(recordingFacts(*page.app)).endsWith("more are not drawn"));
    page.app->rollPress(3.5, 20, nullptr, false);
    page.app->endNoteDrag();
    EXPECT_EQ(page.app->currentPattern()->part.notes.size(), 1024u) << "no note drawn";
    page.app->chooseSetAndPattern(model::kSetCaptured, 2, false);
    EXPECT_FALSE(page.marked());
}

}  // namespace
}  // namespace lr8::gui
