/*
 * Checks how the generator's audition takes over playback and gives it back. While a preview is
 * installed, the slots and drums play its pattern lists instead of their own. The fixture records
 * the events the sequencer plays while the tests push the clock forward by a number of ticks, then
 * reads pattern numbers and pitches from that record. The selected index, the playing index and
 * the preview are separate state, and the tests follow how they move together or apart.
 */
#include <gtest/gtest.h>

#include <set>

#include "support/clock_ticks.h"
#include "support/generator_session.h"
#include "support/headless_lyrane.h"
#include "support/played_events.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;
using Event = Lyrane::PlayedEvent;

constexpr double kTicksPerBar = 96;  // 16 steps of 6 ticks

// An open generator over a two-bar idea with five hand-made three-bar
// variations, every played event recorded.
struct Audition {
    Audition() {
        test::drawTwoBarIdea(app);
        test::openGenerator(app);
        // The bar count differs from the two-bar idea on purpose, so a loop of three shows that
        // the variation sets the length.
        test::putVariations(app, 5, 3);
        app.playedSink = played.sink();
    }
    // The pattern numbers the master steps through, one per pass, in order.
    std::vector<double> passes() const {
        std::vector<double> out;
        for (const Event& e : played.events) {
            // A pass is counted at its first step, count 0, so a pass that has just begun is
            // already in the list.
            if (e.type == Event::Step && e.count == 0) out.push_back(e.pattern);
        }
        return out;
    }
    // The pitches slot 1 sounded since event `from`.
    std::set<int> slotOnePitches(std::size_t from = 0) const {
        // A set drops repeats and order. It tells which pitches sounded, not how often or when.
        std::set<int> out;
        for (std::size_t i = from; i < played.events.size(); ++i) {
            const Event& e = played.events[i];
            if (e.type == Event::NoteOn && e.slot == 0) out.insert(e.note);
        }
        return out;
    }

    HeadlessLyrane h;
    Lyrane& app = *h.app;
    test::PlayedEvents played;
};

TEST(GenPreview, ADoubleClickPlaysTheVariationFromPositionOneAndLoopsItsBars) {
    Audition a;
    a.app.playVariation(2);
    EXPECT_EQ(a.app.gen->selected, 2);
    EXPECT_EQ(a.app.gen->playing, 2);
    EXPECT_TRUE(a.app.transportRunning());
    EXPECT_TRUE(a.app.gen->previewPlaying);
    const GenVariation& variation = *a.app.gen->variations[2].variation;
    // The addresses are compared because the slot must read the preview's own list, not one that
    // merely has equal content.
    EXPECT_EQ(&a.app.playedSet(a.app.slots[1]), &a.app.genPreview->slots[1]);
    EXPECT_EQ(a.app.genPreview->slots[1][0], variation.slotPatterns[1][0]) << "the patterns are shared";
    EXPECT_EQ(a.app.genPreview->barCount, 3);

    test::runTicks(a.app, a.h.queue, 7 * kTicksPerBar);
    // Seven bars over a loop of three give two full rounds and the first bar of a third.
    EXPECT_EQ(a.passes(), (std::vector<double>{1, 2, 3, 1, 2, 3, 1}));
    // Mark 2: slot 1 plays 60, 61, 62 at positions 1..3; the idea's own bass never sounds.
    EXPECT_EQ(a.slotOnePitches(), (std::set<int>{60, 61, 62}));
    int kicks = 0;
    // The comparison yields 0 or 1, so the sum counts the drum hits on slot 1.
    for (const Event& e : a.played.events) kicks += e.type == Event::DrumHit && e.slot == 0;
    EXPECT_EQ(kicks, 7) << "one kick per pass from the preview's drum list, no backbeat of the idea";
}

TEST(GenPreview, AClickSwitchesARunningAuditionWhereItIsAndOnlySelectsDuringTheSeed) {
    Audition a;
    a.app.playVariation(2);
    // 96 + 30 ticks end inside position 2, after the note of that position has sounded.
    test::runTicks(a.app, a.h.queue, kTicksPerBar + 30);
    const double pattern = a.app.play->cursor.pattern;
    const double ticks = a.app.tickCount;
    a.app.selectVariation(4);
    EXPECT_EQ(a.app.gen->selected, 4);
    EXPECT_EQ(a.app.gen->playing, 4);
    EXPECT_TRUE(a.app.transportRunning()) << "no restart";
    EXPECT_EQ(a.app.play->cursor.pattern, pattern);
    EXPECT_EQ(a.app.tickCount, ticks);
    // Remembering the event count cuts off what variation 3 played before the switch.
    const std::size_t from = a.played.events.size();
    // The run goes from tick 126 to 318: the rest of position 2, all of position 3 from 192, and
    // the start of position 1 from 288. Pitch 81 belongs to the start of position 2 and is
    // therefore missing.
    test::runTicks(a.app, a.h.queue, 2 * kTicksPerBar);
    // Mark 4 from where the audition was: position 2's note had sounded, 3 and 1 follow.
    EXPECT_EQ(a.slotOnePitches(from), (std::set<int>{82, 80}));

    a.app.playSeed();
    // The playing index has two special values: -2 stands for the seed and -1 for no audition.
    EXPECT_EQ(a.app.gen->playing, -2);
    const model::PatternPtr seedFirst = a.app.genPreview->slots[0][0];
    // During the seed a click moves the selection alone. The playing index and the preview's
    // patterns stay as they were.
    a.app.selectVariation(1);
    EXPECT_EQ(a.app.gen->selected, 1);
    EXPECT_EQ(a.app.gen->playing, -2);
    EXPECT_EQ(a.app.genPreview->slots[0][0], seedFirst) << "the seed goes on";
}

TEST(GenPreview, TheSeedPlaysTheIdeaAndStopGivesTheSlotsTheirOwnSetsBack) {
    Audition a;
    a.app.playSeed();
    ASSERT_TRUE(a.app.genPreview);
    EXPECT_EQ(a.app.genPreview->barCount, 2);
    const model::Pattern& seedBass = *a.app.genPreview->slots[0][0];
    // The seed plays clones of the slot's patterns, unlike a variation, whose patterns the preview
    // shares with the list.
    EXPECT_NE(&seedBass, a.app.slots[0].original[0].get()) << "clones";
    EXPECT_EQ(seedBass.part.notes.size(), 4u);
    const model::Pattern& seedDrums = *a.app.genPreview->drums[1];
    EXPECT_TRUE(seedDrums.drums[1].used && seedDrums.drums[1].on[4]);
    EXPECT_TRUE(seedDrums.drums[10].used) << "every lane of the seed is in use";
    test::runTicks(a.app, a.h.queue, 4 * kTicksPerBar);
    // The seed loops over the idea's two bars, so four bars give two rounds.
    EXPECT_EQ(a.passes(), (std::vector<double>{1, 2, 1, 2}));
    EXPECT_EQ(a.slotOnePitches(), (std::set<int>{36, 43}));

    a.app.stopPreview();
    EXPECT_FALSE(a.app.transportRunning());
    EXPECT_FALSE(a.app.genPreview);
    EXPECT_EQ(a.app.gen->playing, -1);
    EXPECT_FALSE(a.app.gen->previewPlaying);
    // With the preview gone the slot reads its own ORIGINAL list again.
    EXPECT_EQ(&a.app.playedSet(a.app.slots[0]), &a.app.slots[0].original);
}

// stopPlayback() halts the transport and nothing more, whereas stopPreview() also removes the
// preview. A later start therefore plays the variation again.
TEST(GenPreview, StoppingTheSequencerElsewhereKeepsThePreviewInstalled) {
    Audition a;
    a.app.playVariation(0);
    a.app.stopPlayback();
    ASSERT_TRUE(a.app.genPreview);
    EXPECT_EQ(&a.app.drumPatterns(), &a.app.genPreview->drums);
    a.app.startPlayback();
    // Position 3 is the last of the three previewed bars. One bar and one tick later the cursor
    // has to wrap to 1 instead of going on to 4.
    a.app.play->cursor.pattern = 3;
    test::runTicks(a.app, a.h.queue, kTicksPerBar + 1);
    EXPECT_EQ(a.app.play->cursor.pattern, 1) << "past the last previewed bar the loop starts again";
}

TEST(GenPreview, NothingHappensClosedOutOfRangeOrWithoutMaterial) {
    Audition a;
    // Five variations have the indexes 0 to 4, so 5 and -1 lie just outside either end.
    a.app.playVariation(5);
    a.app.playVariation(-1);
    a.app.selectVariation(7);
    a.app.stopPreview();
    EXPECT_EQ(a.app.gen->selected, -1);
    EXPECT_FALSE(a.app.genPreview);

    // Once the generator is closed, even the valid index 1 must neither start a preview nor change
    // the selection.
    a.app.closeGenerator();
    a.app.playVariation(1);
    a.app.playSeed();
    a.app.selectVariation(1);
    EXPECT_FALSE(a.app.genPreview);
    EXPECT_EQ(a.app.gen->selected, -1);

    HeadlessLyrane empty;
    // The drum lanes of slot 1 are emptied because hits alone would already count as an idea to
    // play.
    for (const model::PatternPtr& pattern : empty.app->slots[0].original) pattern->drums = {};
    test::openGenerator(*empty.app);
    empty.app->playSeed();
    EXPECT_FALSE(empty.app->genPreview) << "PLAY SEED without an idea";
}

TEST(GenPreview, CloseNewAndResetCloseTheGeneratorAndDropThePreview) {
    for (const char* how : {"close", "new", "reset"}) {
        SCOPED_TRACE(how);
        // A new fixture for each way, since the one before has already lost its preview.
        Audition a;
        a.app.playVariation(1);
        ASSERT_TRUE(a.app.transportRunning());
        if (std::string(how) == "close") {
            a.app.closeGenerator();
            EXPECT_EQ(a.app.gen->variations.size(), 5u) << "CLOSE keeps the list";
            EXPECT_EQ(a.app.gen->selected, 1);
        } else if (std::string(how) == "new") {
            a.app.newSession();
        } else {
            a.app.reset();
        }
        // These checks hold for all three ways: the panel is closed, the preview is gone and the
        // slots play their own patterns.
        EXPECT_FALSE(a.app.genPanelState().open);
        EXPECT_FALSE(a.app.genPreview);
        EXPECT_FALSE(a.app.transportRunning());
        EXPECT_EQ(a.app.gen->playing, -1);
        EXPECT_EQ(&a.app.playedSet(a.app.slots[0]), &a.app.slots[0].original);
    }
}

TEST(GenPreview, APreviewWakesTheSlotsItGivesNotes) {
    Audition a;
    // Slot 4 loses its own notes, so whatever slotHasNotes() finds during the audition must come
    // from the preview. After the stop the answer has to fall back to false.
    for (const model::PatternPtr& pattern : a.app.slots[3].original) pattern->part.notes.clear();
    EXPECT_FALSE(a.app.slotHasNotes(3));
    a.app.playVariation(0);
    EXPECT_TRUE(a.app.slotHasNotes(3));
    a.app.stopPreview();
    EXPECT_FALSE(a.app.slotHasNotes(3));
}

}  // namespace
}  // namespace lr8::app
