/*
 * Checks how volume, mute, solo and off of the four slots reach the engine and the settings, when
 * idle slots are put to sleep, and what happens to held notes and controls when the active slot
 * changes or a MIDI panic arrives. The tests call the session and compare the text logs of engine
 * calls and UI hooks with expected lines, so the order of the calls is checked along with their
 * content. Time is that of the timer queue, which a test moves forward by hand in milliseconds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/note.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;
using Lines = std::vector<std::string>;

// A live object whose slot levels have been sent (the first activity check).
struct MixedLyrane : HeadlessLyrane {
    // Starting the engine and the first activity check write log lines of their own. Clearing the
    // logs last lets a test compare the whole log with just what its own calls caused.
    explicit MixedLyrane(std::initializer_list<std::pair<std::string, std::string>> settings = {})
        : HeadlessLyrane(settings) {
        app->ensureEngine();
        app->updateSlotActivity();
        clearLogs();
    }
    void clearLogs() {
        io.log.clear();
        hooks.log.clear();
    }
};

// The three events, in this order, that a slot receives when it falls silent; type 7 is the
// sustain pedal going up. Tests splice these lines into longer expected logs.
Lines silencing(int slot) {
    const std::string s = std::to_string(slot);
    return {"sendEvent " + s + " 3 0 0 0", "sendEvent " + s + " 7 0 0 0", "sendEvent " + s + " 2 0 0 0"};
}

void giveNotes(Slot& slot) {
    auto note = std::make_shared<model::Note>();
    note->p = 60;
    note->l = 1;
    slot.original[0]->part.usesNotes = true;
    slot.original[0]->part.notes.push_back(note);
}

TEST(SlotMix, SnapshotIsReadOverTheRoleDefaults) {
    struct Case {
        const char* text;
        std::array<double, 4> volume;
        std::array<bool, 4> off;
    };
    // Volumes end up within 0 and 1.25, so 2 reads as 1.25 and -1 as 0, while the string "0.5" is
    // no number and leaves the default 1. off accepts other types: "no" and 0.5 count as true, but
    // an empty string, null, [] and {} as false. Entries that are absent or no object, such as 7,
    // leave their slot at its defaults, and so does text that is no array.
    const Case cases[] = {
        {R"([{"vol":2,"off":1},{"vol":"0.5","off":0},7])", {1.25, 1, 1, 1}, {true, false, false, false}},
        {R"([{"off":"no"},{"off":""},{"off":false},{"off":null}])", {1, 1, 1, 1}, {true, false, false, false}},
        {R"([{"off":[]},{"off":{}},{"off":true},{"vol":-1,"off":0.5}])", {1, 1, 1, 0}, {false, false, true, true}},
        {R"([{"vol":0.5}])", {0.5, 1, 1, 1}, {false, false, false, false}},
        {R"({"vol":0.5})", {1, 1, 1, 1}, {false, false, false, false}},
        {"not json", {1, 1, 1, 1}, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        HeadlessLyrane h({{Lyrane::kSlotMixName, c.text}});
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(h.app->slots[i].volume, c.volume[i]) << c.text << " slot " << i;
            EXPECT_EQ(h.app->slots[i].off, c.off[i]) << c.text << " slot " << i;
            EXPECT_EQ(h.app->slots[i].silenced, c.off[i]) << c.text << " slot " << i;
        }
    }
}

TEST(SlotMix, VolumeAndOffAreWrittenAndReadBack) {
    HeadlessLyrane h;
    h.app->setSlotVolume(1, 0.5);
    // 9 is above the top of the range and is stored as 1.25.
    h.app->setSlotVolume(3, 9);
    h.app->setSlotOff(2, true);
    h.app->setSlotMuted(0, true);  // mute is not part of the snapshot
    const auto text = h.stored(Lyrane::kSlotMixName);
    EXPECT_EQ(text, R"([{"vol":1,"off":false},{"vol":0.5,"off":false},{"vol":1,"off":true},{"vol":1.25,"off":false}])");
    HeadlessLyrane again({{Lyrane::kSlotMixName, *text}});
    EXPECT_EQ(again.app->slots[1].volume, 0.5);
    EXPECT_TRUE(again.app->slots[2].off);
    EXPECT_FALSE(again.app->slots[0].muted);
}

TEST(SlotMix, SlotIndicesOutOfRangeChangeNothing) {
    MixedLyrane h;
    for (int bad : {-1, 4, 99}) {
        h.app->setSlotMuted(bad, true);
        h.app->setSlotSolo(bad, true);
        h.app->setSlotOff(bad, true);
        h.app->setSlotVolume(bad, 0.2);
        h.app->setActiveSlot(bad);
        h.app->silenceSlot(bad);
        h.app->setSlotAwake(bad, false);
    }
    // Switching a slot off acts on the engine again 80 ms later, so waiting 100 ms would also
    // bring out a delayed effect of the bad indices.
    h.queue.advance(100);
    EXPECT_TRUE(h.io.log.empty());
    EXPECT_TRUE(h.hooks.log.empty());
    EXPECT_EQ(h.app->activeSlot, 0);
    EXPECT_FALSE(h.stored(Lyrane::kSlotMixName));
}

TEST(SlotMix, SoloMuteAndOffSilenceSlotsAndTheDrumBusFollows) {
    MixedLyrane h;
    h.app->setSlotSolo(1, true);
    Lines expected;
    for (int slot : {0, 2, 3}) {
        const Lines s = silencing(slot);
        expected.insert(expected.end(), s.begin(), s.end());
    }
    expected.push_back("automate 3 0 2 0 0 0.01");  // a slot is soloed, the drums are not
    EXPECT_EQ(h.io.log, expected);
    EXPECT_EQ(h.hooks.log, Lines{"mixChanged"});
    EXPECT_FALSE(h.app->slots[1].silenced);

    h.clearLogs();
    h.app->setSlotSolo(1, false);  // un-soloing brings nothing back but the drum level
    // The fourth number is the drum level: 0 while a slot is soloed, 0.7 again afterwards.
    EXPECT_EQ(h.io.log, Lines{"automate 3 0 2 0.7 0 0.01"});
    for (const Slot& slot : h.app->slots) EXPECT_FALSE(slot.silenced);

    h.clearLogs();
    h.app->setSlotMuted(2, true);  // a muted slot keeps its bus level
    Lines muted = silencing(2);
    muted.push_back("automate 3 0 2 0.7 0 0.01");
    EXPECT_EQ(h.io.log, muted);

    h.clearLogs();
    h.app->drumSolo = true;  // soloed drums silence every slot
    h.app->applyMuteSolo();
    for (const Slot& slot : h.app->slots) EXPECT_TRUE(slot.silenced);
    // Slots 0, 1 and 3 get three events apiece; a slot that is already silenced is not sent them
    // again.
    EXPECT_EQ(h.io.calls("sendEvent").size(), 9u);  // slot 2 was already silent
    EXPECT_EQ(h.io.calls("automate"), Lines{"automate 3 0 2 0.7 0 0.01"});
}

TEST(SlotMix, SwitchingASlotOffRampsItsBusAndPutsItToSleep) {
    MixedLyrane h;
    h.io.live = false;  // without a live engine the rule needs no clock
    giveNotes(h.app->slots[3]);
    h.app->setSlotOff(3, true);
    EXPECT_EQ(h.io.log, (Lines{"automate 1 3 2 0 0 0.015", "sendEvent 3 3 0 0 0", "sendEvent 3 7 0 0 0",
                               "sendEvent 3 2 0 0 0", "automate 3 0 2 0.7 0 0.01"}));
    h.clearLogs();
    // One millisecond short of 80 nothing may happen yet: the sleep waits so that the bus can ramp
    // down first.
    h.queue.advance(79);
    EXPECT_TRUE(h.io.log.empty());
    h.queue.advance(1);
    // At 80 ms: slot 4 is off, and slots 2 and 3 have no notes and are not active.
    EXPECT_EQ(h.io.log, (Lines{"setSlotActive 1 0", "setSlotActive 2 0", "setSlotActive 3 0"}));
    h.clearLogs();
    h.app->setSlotOff(3, false);
    // Advancing by 0 runs what is due without moving the clock, so the ramps below carry the time
    // 0.08, the 80 ms that have passed.
    h.queue.advance(0);
    EXPECT_EQ(h.io.log, (Lines{"automate 1 3 2 1 0.08 0.015", "automate 3 0 2 0.7 0.08 0.01", "setSlotActive 3 1"}));
}

TEST(SlotMix, LiveSlotsSleepTenSecondsAfterTheirLastEventUnlessPlayingOrActive) {
    MixedLyrane h;  // io.live: the clock-driven rule
    giveNotes(h.app->slots[2]);
    h.queue.advance(9900);
    EXPECT_TRUE(h.io.calls("setSlotActive").empty());
    // The clock now stands at 10.2 s, past the ten-second limit. Slot 2 sleeps despite its notes
    // because nothing is playing, and slot 0 stays awake as the active slot.
    h.queue.advance(300);
    EXPECT_EQ(h.io.calls("setSlotActive"), (Lines{"setSlotActive 1 0", "setSlotActive 2 0", "setSlotActive 3 0"}));

    // An event to a sleeping slot wakes it at once, before the event is queued.
    h.clearLogs();
    h.io.sendEvent(2, SlotEvent{synths::SlotEventType::NoteOff, 60, 0, 0});
    EXPECT_EQ(h.io.log, (Lines{"setSlotActive 2 1", "sendEvent 2 1 60 0 0"}));
    EXPECT_EQ(h.app->lastActivity[2], 10.2);
    EXPECT_FALSE(h.app->slotAsleep[2]);

    // While the transport runs, a slot with notes stays awake; one without sleeps.
    h.app->play = model::PlayState{};
    h.app->play->playing = true;
    h.clearLogs();
    h.queue.advance(30000);
    EXPECT_TRUE(h.io.calls("setSlotActive 2").empty());
    EXPECT_TRUE(h.io.calls("setSlotActive 0").empty());  // the active slot never sleeps
}

TEST(SlotMix, SwitchingTheActiveSlotMovesHeldNotesAndControls) {
    MixedLyrane h;
    h.app->noteOn(60, 100);
    h.app->setSustainPedal(true, true);
    // The wheels are held in hundredths and sent as fractions: 40 goes out as 0.4 and -50 as -0.5.
    h.app->modWheel = 40;
    h.app->pitchBend = -50;
    h.app->editingSeq = 5;
    h.clearLogs();
    h.app->setActiveSlot(2);
    // The slot left lets go of the notes, the pedal and the bend; the new
    // slot hears the pedal, the mod wheel and the pitch wheel where they stand.
    EXPECT_EQ(h.io.log, (Lines{"sendEvent 0 2 0 0 0", "sendEvent 0 7 0 0 0", "sendEvent 0 5 0 0 0",
                               "sendEvent 2 7 0 1 0", "sendEvent 2 6 0 0.4 0", "sendEvent 2 5 0 -0.5 0"}));
    // The eight paramChanged lines are there because the pad parameters show the active slot's
    // sound, which is now another one.
    EXPECT_EQ(h.hooks.log,
              (Lines{"allKeysReleased", "selectionChanged", "selectionChanged", "changed", "paramChanged knobPadToneX",
                     "paramChanged knobPadToneY", "paramChanged knobPadSpaceX", "paramChanged knobPadSpaceY",
                     "paramChanged knobPadMotionX", "paramChanged knobPadMotionY", "paramChanged knobPadShapeX",
                     "paramChanged knobPadShapeY", "slotSoundChanged 2", "mixChanged"}));
    EXPECT_TRUE(h.app->heldNotes.empty());
    EXPECT_EQ(h.app->viewList, &h.app->slots[2].original);
    EXPECT_EQ(h.app->selLo, 5);
    EXPECT_EQ(h.app->selHi, 5);

    h.clearLogs();
    h.app->setActiveSlot(2);  // already active
    h.app->loadingSounds = true;
    h.app->setActiveSlot(1);  // sounds loading
    EXPECT_TRUE(h.io.log.empty());
    EXPECT_TRUE(h.hooks.log.empty());
    EXPECT_EQ(h.app->activeSlot, 2);
}

TEST(SlotMix, PanicStopsEverythingAndStoresThePedalUp) {
    MixedLyrane h;
    h.app->noteOn(60, 100);
    h.app->setSustainPedal(true, false);
    // A sounding note is planted in the player of a slot that is not active, to show that panic
    // clears the players as well as the held keys.
    h.app->slots[1].player.sounding.push_back({64, 3});
    h.clearLogs();
    // Controller 120 is All Sound Off in the MIDI standard; the status byte 0xB0 is a control
    // change on the first channel.
    const unsigned char panic[] = {0xB0, 120, 0};
    h.app->handleMidiMessage(panic, 3);
    Lines expected{"setEcho 6 0"};
    for (int slot = 0; slot < 4; ++slot) {
        const std::string s = std::to_string(slot);
        for (const char* type : {" 3", " 7", " 2", " 4"}) expected.push_back("sendEvent " + s + type + " 0 0 0");
    }
    expected.push_back("sendEvent 0 7 0 0 0");  // the pedal lifted on the active slot
    EXPECT_EQ(h.io.log, expected);
    EXPECT_EQ(h.hooks.log, Lines{"allKeysReleased"});
    EXPECT_EQ(h.stored("sustainPedal"), "0");
    EXPECT_TRUE(h.app->heldNotes.empty());
    EXPECT_TRUE(h.app->slots[1].player.sounding.empty());
}

}  // namespace
}  // namespace lr8::app
