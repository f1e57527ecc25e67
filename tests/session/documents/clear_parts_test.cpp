/*
 * Clears a session that holds work in two slots and checks what goes and what stays. The fixture
 * fills the session, and each test then calls clearParts with a chosen scope, newSession or reset,
 * and compares the outcome with the filled state or with an untouched second object. The last test
 * builds its own objects, since it needs a key still held while recording when the clear comes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "json/value.h"
#include "support/clock_ticks.h"
#include "support/headless_lyrane.h"
#include "support/one_note.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;

// Slots 1 and 2 hold work in every part; slot 2 is active.
struct ClearFixture : ::testing::Test {
    // Notes go in pattern index 3 of each set, and the lane values in index 3 of ORIGINAL and
    // index 4 of captured, which is where the tests look for them. The hook log is emptied last,
    // so that calls made by this setup are not taken for calls made by a clear.
    ClearFixture() {
        for (int i : {0, 1}) {
            Slot& s = app.slots[static_cast<std::size_t>(i)];
            test::giveOneNote(*s.original[3], 60);
            s.original[3]->automationLane("knobModWheel")[2] = {0.5, true};
            SlotSets& sets = app.ensureSets(s);
            test::giveOneNote(*sets.captured[3], 61);
            test::giveOneNote(*sets.build[3], 62);
            sets.captured[4]->automationLane("knobModWheel")[2] = {0.5, true};
            model::FormSegment segment;
            segment.at = 2;
            segment.kind = "playback";
            segment.src = 1;
            sets.segments = {segment};
            sets.renderSig[3] = "abc";
            sets.src = "cap";
            sets.view = "build";
            sets.snapshots.emplace_back();
            s.chip.on = true;
        }
        app.addLane("knobModWheel");
        app.setDrumStep(2, 0, 3, true);
        app.setDrumVolume(40);
        app.setDrumLaneParam(0, "tune", 5);
        app.toggleDrumSolo();
        app.setActiveSlot(1);
        app.twistMessage = "twisted";
        h.hooks.log.clear();
    }
    // Takes a zero-based index: slot(1) is slot 2, the active one.
    Slot& slot(int i) { return app.slots[static_cast<std::size_t>(i)]; }

    HeadlessLyrane h;
    // Must stay below h: members are initialised in declaration order, and this reference binds to
    // the object reached through h.
    Lyrane& app = *h.app;
    // Never changed by the tests, it supplies the default values that a cleared part is compared
    // with.
    HeadlessLyrane factory;
};

// The blocks share one session, so each starts from what the earlier ones left. Only the scope is
// emptied between them; without that, an earlier choice would clear its part again.
TEST_F(ClearFixture, EachScopeClearsItsPartOnly) {
    ClearScope scope;
    scope.original = true;
    // Taken before the clear, so that comparing pointers afterwards tells an emptied pattern from
    // a new one put in its place.
    const model::PatternPtr kept = slot(1).original[3];
    app.clearParts(scope);
    EXPECT_EQ(slot(1).original[3], kept) << "cleared in place";
    EXPECT_TRUE(kept->part.notes.empty());
    EXPECT_NE(kept->findAutomationLane("knobModWheel"), nullptr) << "automation stays";
    EXPECT_FALSE(slot(0).original[3]->part.notes.empty()) << "only the active slot";
    EXPECT_FALSE(slot(1).sets->captured[3]->part.notes.empty());
    EXPECT_EQ(app.twistMessage, "");
    EXPECT_TRUE(h.stored(Lyrane::kSessionName).has_value()) << "CLEAR saves";

    scope = {};
    scope.captured = true;
    app.clearParts(scope);
    EXPECT_TRUE(slot(1).sets->captured[3]->part.notes.empty());
    EXPECT_TRUE(slot(1).sets->segments.empty());
    EXPECT_EQ(slot(1).sets->renderSig[3], "");
    // The source was "cap" and falls back to "orig" along with the captured set, while the view
    // stays on "build", which still has its notes.
    EXPECT_EQ(slot(1).sets->src, "orig");
    EXPECT_EQ(slot(1).sets->view, "build");
    EXPECT_TRUE(slot(1).sets->snapshots.empty());
    EXPECT_FALSE(slot(1).sets->build[3]->part.notes.empty());

    scope = {};
    scope.build = true;
    scope.allSlots = true;
    app.clearParts(scope);
    EXPECT_TRUE(slot(0).sets->build[3]->part.notes.empty());
    EXPECT_EQ(slot(0).sets->view, "orig");
    EXPECT_EQ(app.viewList, &slot(1).original) << "the view follows the cleared set";
    EXPECT_FALSE(slot(0).sets->captured[3]->part.notes.empty());

    scope = {};
    scope.automation = true;
    app.clearParts(scope);
    EXPECT_EQ(slot(1).sets->captured[4]->findAutomationLane("knobModWheel"), nullptr);
    EXPECT_NE(slot(0).original[3]->findAutomationLane("knobModWheel"), nullptr);
    EXPECT_EQ(app.lanes.size(), 1u) << "the lane list goes only with ALL 4 SLOTS";
    // The automation choice is still set from above, so this call differs from the last one only
    // in its reach.
    scope.allSlots = true;
    app.clearParts(scope);
    EXPECT_EQ(slot(0).original[3]->findAutomationLane("knobModWheel"), nullptr);
    EXPECT_TRUE(app.lanes.empty());

    scope = {};
    scope.slotSound = true;
    app.clearParts(scope);
    EXPECT_FALSE(slot(1).chip.on);
    EXPECT_TRUE(slot(0).chip.on);
    EXPECT_EQ(slot(1).sound.name, factory.app->slots[1].sound.name);

    scope = {};
    scope.drumPatterns = true;
    app.clearParts(scope);
    EXPECT_FALSE(app.drumStep(2, 0, 3).on);
    // Drum pattern numbers count from 1: the step set in pattern 2 lies at index 1 of the first
    // slot's ORIGINAL patterns.
    EXPECT_TRUE(app.slots[0].original[1]->drums[0].used) << "the in-use mark stays";
    EXPECT_EQ(app.drumVolume, 40) << "the kit's sound stays";
}

TEST_F(ClearFixture, NothingChosenDoesNothing) {
    const std::string before = json::stringifyJson(app.sessionValue(), 0);
    app.clearParts(ClearScope{});
    EXPECT_TRUE(h.hooks.log.empty());
    EXPECT_EQ(json::stringifyJson(app.sessionValue(), 0), before);
    // A clear with a part chosen empties this message, so its survival shows that the call did no
    // work at all.
    EXPECT_EQ(app.twistMessage, "twisted");
}

TEST_F(ClearFixture, DrumSoundComesBackAndUnsolos) {
    // The solo switched on in the fixture silences this slot; without this check the loop below
    // could pass with nothing to undo.
    EXPECT_TRUE(slot(0).silenced);
    ClearScope scope;
    scope.drumSound = true;
    app.clearParts(scope);
    EXPECT_FALSE(app.drumSolo);
    EXPECT_EQ(h.stored("drumSolo"), "0");
    for (int i = 0; i < Lyrane::kSlots; ++i) EXPECT_FALSE(slot(i).silenced) << i;
    EXPECT_EQ(app.drumVolume, factory.app->drumVolume);
    EXPECT_EQ(app.drumLanes[0].tune, factory.app->drumLanes[0].tune);
    EXPECT_TRUE(app.drumStep(2, 0, 3).on) << "the hits stay";
    EXPECT_FALSE(h.hooks.calls("drumVoicesChanged").empty());
}

TEST_F(ClearFixture, EverythingWhilePlayingAndRecordingGivesTheFactorySession) {
    app.setTempo(150);
    app.startPlayback();
    app.setRecording(true);
    // Stops the test here if playback never started, as the checks that it ended would then prove
    // nothing.
    ASSERT_TRUE(app.transportRunning());
    app.newSession();
    EXPECT_FALSE(app.transportRunning());
    EXPECT_FALSE(app.recording);
    EXPECT_EQ(app.activeSlot, 0);
    EXPECT_EQ(app.undoSerial, 0);
    for (int i = 0; i < Lyrane::kSlots; ++i) EXPECT_FALSE(slot(i).sets.has_value()) << i;
    // Comparing the whole serialised session also catches leftovers that no single check names.
    EXPECT_EQ(json::stringifyJson(app.sessionValue(), 0), json::stringifyJson(factory.app->sessionValue(), 0));
    EXPECT_EQ(app.drumVolume, factory.app->drumVolume);
    EXPECT_FALSE(app.drumSolo);
    EXPECT_TRUE(h.stored(Lyrane::kSlotMixName).has_value());
}

TEST_F(ClearFixture, ResetKeepsTheMusic) {
    app.startPlayback();
    app.reset();
    EXPECT_FALSE(app.transportRunning());
    EXPECT_EQ(app.activeSlot, 0);
    // Reset drops the sets altogether, where clearParts empties them and keeps them in the slot.
    EXPECT_FALSE(slot(1).sets.has_value());
    EXPECT_FALSE(slot(1).original[3]->part.notes.empty());
    EXPECT_EQ(app.lanes.size(), 1u);
    EXPECT_EQ(app.twistMessage, "");
    EXPECT_EQ(app.viewList, &slot(0).original);
}

// A clear that forgets the live takes of keys still held (the parts that
// leave ORIGINAL in place, and reset) ends them first: each note keeps the
// length held so far and loses its rec mark, else it would never play, and
// the session would keep the mark.
TEST(ClearWhileRecording, TheTakesOfHeldKeysEndWithTheLengthHeldSoFar) {
    struct Case {
        const char* what;
        std::function<void(Lyrane&)> clear;
    };
    // Turns a pointer to one scope flag into a function that clears just that part. The pointer is
    // captured by value because the returned function outlives this call.
    const auto scope = [](bool ClearScope::*part) {
        return [part](Lyrane& app) {
            ClearScope chosen;
            chosen.*part = true;
            app.clearParts(chosen);
        };
    };
    const Case cases[] = {
        {"CLEAR CAPTURED", scope(&ClearScope::captured)},     {"CLEAR BUILD", scope(&ClearScope::build)},
        {"CLEAR AUTOMATION", scope(&ClearScope::automation)}, {"CLEAR DRUM PATTERNS", scope(&ClearScope::drumPatterns)},
        {"reset", [](Lyrane& app) { app.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessLyrane h;
        Lyrane& app = *h.app;
        h.queue.advance(10000);
        app.ensureEngine();
        app.startPlayback();
        app.setRecording(true);
        test::runTicks(app, h.queue, 1);
        // A note-on for key 60 at velocity 100. No note-off follows, so the key is still held when
        // the clear runs, and the twelve ticks after it become the length of 2 checked below.
        const unsigned char down[] = {0x90, 60, 100};
        app.handleMidiMessage(down, 3);
        test::runTicks(app, h.queue, 12);
        c.clear(app);
        // Must be an ASSERT, since the next line reads the first note.
        ASSERT_EQ(app.slots[0].original[0]->part.notes.size(), 1u);
        const model::Note& note = *app.slots[0].original[0]->part.notes[0];
        EXPECT_FALSE(note.rec);
        EXPECT_EQ(note.l, 2);
        EXPECT_TRUE(app.liveTakes.empty());
        // Searches the text for the quoted key, so a mark left on a note anywhere in the session
        // is found.
        EXPECT_EQ(json::stringifyJson(app.sessionValue(), 0).find("\"rec\""), std::string::npos);
    }
}

}  // namespace
}  // namespace lr8::app
