#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "json/number_text.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;
using Lines = std::vector<std::string>;

std::string num(double x) { return json::numberToString(x); }

// A live object with its logs cleared, ready for one message.
struct LiveLyrane : HeadlessLyrane {
    LiveLyrane() {
        app->ensureEngine();
        clearLogs();
    }
    void clearLogs() {
        io.log.clear();
        hooks.log.clear();
    }
    void midi(std::vector<unsigned char> bytes) {
        app->handleMidiMessage(bytes.data(), static_cast<int>(bytes.size()));
    }
};

TEST(LiveInput, MidiBytesBecomeSlotEventsAndNotifications) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        Lines events;
        Lines hooks;
    };
    const Case cases[] = {
        {"note on", {0x90, 60, 127}, {"sendEvent 0 0 60 1 0"}, {"keyHeld 60 1", "noteShown 60 1"}},
        {"note on, channel 10",
         {0x99, 61, 100},
         {"sendEvent 0 0 61 " + num(100 / 127.0) + " 0"},
         {"keyHeld 61 1", "noteShown 61 1"}},
        {"velocity 0 is a note off", {0x90, 60, 0}, {"sendEvent 0 1 60 0 0"}, {"keyHeld 60 0"}},
        {"two-byte note on is a note off", {0x90, 60}, {"sendEvent 0 1 60 0 0"}, {"keyHeld 60 0"}},
        {"note off", {0x83, 60, 64}, {"sendEvent 0 1 60 0 0"}, {"keyHeld 60 0"}},
        {"bend centre", {0xE0, 0x00, 0x40}, {"sendEvent 0 5 0 0 0"}, {"paramChanged knobPitchBend"}},
        {"bend down", {0xE0, 0x00, 0x00}, {"sendEvent 0 5 0 -1 0"}, {"paramChanged knobPitchBend"}},
        {"bend up",
         {0xE0, 0x7F, 0x7F},
         {"sendEvent 0 5 0 " + num(8191 / 8192.0) + " 0"},
         {"paramChanged knobPitchBend"}},
        {"pedal 63 lifts", {0xB0, 64, 63}, {"sendEvent 0 7 0 0 0"}, {}},
        {"pedal 64 presses", {0xB0, 64, 64}, {"sendEvent 0 7 0 1 0"}, {}},
        {"mod wheel", {0xB0, 1, 127}, {"sendEvent 0 6 0 1 0"}, {"paramChanged knobModWheel"}},
        {"channel pressure", {0xD0, 64}, {"sendEvent 0 8 64 " + num(64 / 127.0) + " 0"}, {}},
        {"key pressure", {0xA0, 60, 127}, {"sendEvent 0 9 60 1 0"}, {}},
        {"other controller", {0xB0, 7, 100}, {}, {}},
        {"program change", {0xC0, 5}, {}, {}},
        {"running data bytes", {0x3C, 0x40}, {}, {}},
        {"clock", {0xF8}, {}, {}},
        {"empty", {}, {}, {}},
        {"data byte out of range", {0x90, 200, 100}, {}, {}},
    };
    for (const Case& c : cases) {
        LiveLyrane h;
        h.midi(c.bytes);
        EXPECT_EQ(h.io.log, c.events) << c.what;
        EXPECT_EQ(h.hooks.log, c.hooks) << c.what;
    }
}

TEST(LiveInput, PedalFromMidiIsNotStoredButModWheelIs) {
    LiveLyrane h;
    h.midi({0xB0, 64, 127});
    h.midi({0xB0, 1, 127});
    EXPECT_TRUE(h.app->sustain);
    EXPECT_FALSE(h.stored("sustainPedal"));
    EXPECT_EQ(h.stored("modWheel"), "1");
    EXPECT_EQ(h.app->modWheel, 100);
}

TEST(LiveInput, HeldNotesAndTheNoteDisplayTimer) {
    LiveLyrane h;
    h.midi({0x90, 64, 100});
    h.midi({0x90, 60, 100});
    EXPECT_EQ(h.app->heldNotes, (std::set<int>{60, 64}));
    h.midi({0x80, 60, 0});
    h.queue.advance(300);
    h.midi({0x90, 62, 100});  // a new note before 320 ms: no "no note" shown
    h.queue.advance(100);
    EXPECT_TRUE(h.hooks.calls("noteShown -1").empty());
    h.midi({0x80, 62, 0});
    h.queue.advance(319);
    EXPECT_TRUE(h.hooks.calls("noteShown -1").empty());
    h.queue.advance(1);
    EXPECT_EQ(h.hooks.calls("noteShown -1"), Lines{"noteShown -1 0"});
    EXPECT_EQ(h.app->heldNotes, std::set<int>{64});
}

TEST(LiveInput, BeforeTheEngineIsLiveNotesOnlyChangeTheHeldSet) {
    HeadlessLyrane h;
    h.hooks.log.clear();
    h.app->noteOn(60, 100);
    h.app->noteOff(60);
    h.app->noteOn(61, 100);
    EXPECT_TRUE(h.io.log.empty());
    EXPECT_EQ(h.hooks.log, (Lines{"keyHeld 60 1", "keyHeld 60 0", "keyHeld 61 1"}));
    EXPECT_EQ(h.app->heldNotes, std::set<int>{61});
}

TEST(LiveInput, SilencedSlotHoldsTheKeyButSoundsNothingAndStillReleases) {
    LiveLyrane h;
    h.app->setSlotMuted(0, true);
    h.app->recording = true;
    h.clearLogs();
    h.midi({0x90, 60, 100});
    EXPECT_EQ(h.app->heldNotes, std::set<int>{60});
    // REC still writes the note.
    EXPECT_EQ(h.hooks.log, (Lines{"keyHeld 60 1", "sequenceChanged"}));
    ASSERT_EQ(h.app->slots[0].original[0]->part.notes.size(), 1u);
    EXPECT_EQ(h.app->slots[0].original[0]->part.notes[0]->p, 60);
    EXPECT_TRUE(h.io.log.empty());
    // The note-on of recording keeps the silence too.
    h.app->sendNoteOn(62, 100, 1.5);
    EXPECT_TRUE(h.io.log.empty());
    h.midi({0x80, 60, 0});
    EXPECT_EQ(h.io.log, Lines{"sendEvent 0 1 60 0 0"});
}

TEST(LiveInput, RecordingNoteOnAndReleasesCarryTheirTimes) {
    LiveLyrane h;
    h.app->sendNoteOn(60, 127, 2.25);
    h.app->sendNoteRelease(60, 2.5);
    h.app->sendNoteRelease();
    EXPECT_EQ(h.io.log, (Lines{"sendEvent 0 0 60 1 2.25", "sendEvent 0 1 60 0 2.5", "sendEvent 0 2 0 0 0"}));
    EXPECT_TRUE(h.app->heldNotes.empty());
}

TEST(LiveInput, AllNotesOffReleasesInOrderLiftsThePedalAndEndsWithOneRelease) {
    LiveLyrane h;
    h.midi({0x90, 67, 100});
    h.midi({0x90, 60, 100});
    h.midi({0x90, 64, 100});
    h.midi({0xB0, 64, 127});
    h.clearLogs();
    h.midi({0xB0, 123, 0});
    EXPECT_EQ(h.io.log,
              (Lines{"sendEvent 0 1 60 0 0", "sendEvent 0 1 64 0 0", "sendEvent 0 1 67 0 0", "sendEvent 0 7 0 0 0",
                     "sendEvent 0 2 0 0 0", "sendEvent 1 2 0 0 0", "sendEvent 2 2 0 0 0", "sendEvent 3 2 0 0 0"}));
    EXPECT_EQ(h.hooks.log, (Lines{"keyHeld 60 0", "keyHeld 64 0", "keyHeld 67 0", "allKeysReleased"}));
    EXPECT_FALSE(h.app->sustain);
    EXPECT_TRUE(h.app->heldNotes.empty());
}

// Two computer keys ("," and "q"), the mouse and a computer key, or a MIDI
// keyboard and a computer key hold one pitch: it sounds, and shows held,
// until the last of them lets go. A MIDI keyboard is one source per key,
// whatever it repeats.
TEST(LiveInput, APitchSoundsWhileAnyOfItsSourcesHoldsIt) {
    enum Step { KeysOn, KeysOff, MidiOn, MidiOff };
    struct Case {
        const char* what;
        std::vector<Step> steps;  // the last one is the release that ends the note
    };
    const Case cases[] = {
        {"two keys", {KeysOn, KeysOn, KeysOff, KeysOff}},
        {"MIDI, then a key", {MidiOn, KeysOn, MidiOff, KeysOff}},
        {"a key, then MIDI", {KeysOn, MidiOn, KeysOff, MidiOff}},
        {"MIDI note on twice, one note off", {MidiOn, MidiOn, MidiOff}},
    };
    constexpr int kC2 = 36;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LiveLyrane h;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const bool last = i + 1 == c.steps.size();
            h.clearLogs();
            switch (c.steps[i]) {
                case KeysOn: h.app->keyboardNoteOn(kC2); break;
                case KeysOff: h.app->keyboardNoteOff(kC2); break;
                case MidiOn: h.midi({0x90, kC2, 100}); break;
                case MidiOff: h.midi({0x80, kC2, 0}); break;
            }
            if (c.steps[i] == KeysOff) h.app->setNoteHeld(kC2, false);  // as the page does
            const bool released = !h.io.calls("sendEvent 0 1 36").empty();
            EXPECT_EQ(released, last) << "step " << i;
            EXPECT_EQ(h.app->heldNotes.count(kC2) == 0, last) << "step " << i;
        }
    }
}

// Presses past the most holds the page counts end the note early, at the
// bound's release, rather than leave it sounding.
TEST(LiveInput, KeyboardHoldsPastTheirBoundEndTheNoteAtTheBoundsRelease) {
    LiveLyrane h;
    for (int i = 0; i < LiveHolds::kMostKeyboardHolds + 10; ++i) h.app->keyboardNoteOn(50);
    for (int i = 1; i < LiveHolds::kMostKeyboardHolds; ++i) h.app->keyboardNoteOff(50);
    h.clearLogs();
    h.app->keyboardNoteOff(50);  // the last hold counted
    EXPECT_EQ(h.io.calls("sendEvent"), Lines{"sendEvent 0 1 50 0 0"});
    EXPECT_TRUE(h.app->heldNotes.empty());
}

TEST(LiveInput, PanicAndTheSlotSwitchForgetEverySourceOfAHeldPitch) {
    for (const bool panic : {true, false}) {
        SCOPED_TRACE(panic ? "PANIC" : "slot switch");
        LiveLyrane h;
        h.app->keyboardNoteOn(40);
        h.app->keyboardNoteOn(40);
        h.midi({0x90, 40, 100});
        if (panic) {
            h.app->allSoundOff();
        } else {
            h.app->setActiveSlot(1);
        }
        EXPECT_TRUE(h.app->heldNotes.empty());
        // A fresh press and its release sound and end as with nothing held before.
        h.app->keyboardNoteOn(40);
        h.clearLogs();
        h.app->keyboardNoteOff(40);
        EXPECT_EQ(h.io.calls("sendEvent"), Lines{"sendEvent " + std::to_string(h.app->activeSlot) + " 1 40 0 0"});
        EXPECT_TRUE(h.app->heldNotes.empty());
    }
}

// A MIDI key held down across a clear of the held keys (all notes off, PANIC,
// the slot switch) is let go later: its key-up sends nothing, and never ends
// the note of a key pressed after the clear. A fresh note on of the pitch
// takes the MIDI hold over, and its note off ends the note as ever.
TEST(LiveInput, TheKeyUpOfAMidiKeyHeldAcrossAClearSendsNothing) {
    enum Step { Clear, KeysOn, KeysOff, MidiOn, MidiOff };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool lastEndsTheNote;
        bool stillHeld;
    };
    constexpr int kC2 = 36;
    const Case cases[] = {
        {"let go after the clear", {MidiOn, Clear, MidiOff}, false, false},
        {"a computer key holds the pitch after the clear", {MidiOn, Clear, KeysOn, MidiOff}, false, true},
        {"that key then lets go", {MidiOn, Clear, KeysOn, MidiOff, KeysOff}, true, false},
        {"pressed again after the clear", {MidiOn, Clear, MidiOn, MidiOff}, true, false},
    };
    const std::pair<const char*, std::function<void(Lyrane&)>> clears[] = {
        {"all notes off", [](Lyrane& app) { app.allNotesOff(); }},
        {"PANIC", [](Lyrane& app) { app.allSoundOff(); }},
        {"slot switch", [](Lyrane& app) { app.setActiveSlot(1); }},
    };
    for (const auto& [clearing, clear] : clears) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(clearing) + ": " + c.what);
            LiveLyrane h;
            for (const Step step : c.steps) {
                h.clearLogs();
                switch (step) {
                    case Clear: clear(*h.app); break;
                    case KeysOn: h.app->keyboardNoteOn(kC2); break;
                    case KeysOff:
                        h.app->keyboardNoteOff(kC2);
                        h.app->setNoteHeld(kC2, false);  // as the page does
                        break;
                    case MidiOn: h.midi({0x90, kC2, 100}); break;
                    case MidiOff: h.midi({0x80, kC2, 0}); break;
                }
            }
            const std::string noteOff = "sendEvent " + std::to_string(h.app->activeSlot) + " 1 36 0 0";
            EXPECT_EQ(h.io.calls("sendEvent"), c.lastEndsTheNote ? Lines{noteOff} : Lines{});
            EXPECT_EQ(h.app->heldNotes.count(kC2) != 0, c.stillHeld);
        }
    }
}

}  // namespace
}  // namespace lr8::app
