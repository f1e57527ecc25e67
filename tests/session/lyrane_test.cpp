/*
 * Checks the central object from construction to saving: its defaults, the settings it reads from
 * the store, what it sends to the audio engine and when it stores the session. The headless
 * fixture replaces the engine and the view hooks with recorders that log each call as text, and
 * time moves when a test advances the queue. Construction sends nothing to the engine;
 * ensureEngine() then sends the whole state once. Several tests compare the log line by line, so
 * the order of the sends is part of what they fix.
 */
#include "session/lyrane.h"

#include <gtest/gtest.h>

#include "files/sound/sound_roles.h"
#include "support/headless_lyrane.h"
#include "model/storage/json_members.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;

TEST(Lyrane, EmptyStoreGivesTheConstructionDefaults) {
    HeadlessLyrane h;
    const Lyrane& a = *h.app;
    EXPECT_EQ(a.bpm, 120);
    EXPECT_EQ(a.clockDiv, 6);
    EXPECT_EQ(a.instrumentMaster, 100);
    EXPECT_EQ(a.drumVolume, 70);
    EXPECT_EQ(a.recMode, "overdub");
    EXPECT_TRUE(a.recQuantize);
    EXPECT_TRUE(a.velocityMode);
    EXPECT_FALSE(a.nextChain);
    EXPECT_EQ(a.loopLo, 1);
    EXPECT_EQ(a.loopHi, 16);
    EXPECT_EQ(a.editingSeq, 1);
    EXPECT_EQ(a.selectedStep, 1);
    EXPECT_EQ(a.selLo, 1);
    EXPECT_EQ(a.selHi, 1);
    EXPECT_EQ(a.activeSlot, 0);
    EXPECT_FALSE(a.sustain);
    EXPECT_EQ(a.modWheel, 0);
    EXPECT_FALSE(a.engineLive);
    // There is no playback state until something plays, so code reading `play` has to check it
    // first.
    EXPECT_FALSE(a.play.has_value());
    EXPECT_EQ(a.viewList, &a.slots[0].original);
    // Slot numbers count from 1 while the array counts from 0, and each slot takes its role and
    // default sound from its place.
    for (int k = 0; k < Lyrane::kSlots; ++k) {
        const Slot& slot = a.slots[k];
        EXPECT_EQ(slot.number, k + 1);
        EXPECT_EQ(slot.original.size(), 16u);
        EXPECT_EQ(slot.sound, files::defaultSoundForRole(slot.role));
        EXPECT_EQ(slot.volume, 1.0);
        EXPECT_EQ(slot.role, Lyrane::kSlotRoles[k]);
    }
    // The four slots own separate pattern lists.
    EXPECT_NE(a.slots[0].original[0], a.slots[1].original[0]);
    for (const char* id : {"knobPitchBend", "knobModWheel", "knobDrumEchoDiv", "knobDrumEchoFb", "knobDrumEchoTone",
                           "knobDrumEchoWow", "knobDrumEchoWet", "knobDrumEchoOn", "knobTempo"}) {
        EXPECT_NE(a.findParam(id), nullptr) << id;
    }
    // Built but silent: nothing reached the engine, the views heard one change.
    EXPECT_TRUE(h.io.log.empty());
    EXPECT_EQ(h.hooks.log, (std::vector<std::string>{"selectionChanged", "selectionChanged", "changed"}));
}

TEST(Lyrane, StoredSettingsAreReadWithTheirDefaultsAndRanges) {
    struct Case {
        const char* key;
        const char* text;
        // A pointer to member lets one table check several settings, as long as each of them is a
        // double.
        double Lyrane::*member;
        double expected;
    };
    const Case cases[] = {
        {"seqTempo", "300", &Lyrane::bpm, 220},
        {"seqTempo", "20", &Lyrane::bpm, 40},
        {"seqTempo", "96.5", &Lyrane::bpm, 96.5},
        {"seqTempo", "fast", &Lyrane::bpm, 120},  // not a number: the default, never NaN
        {"seqClockDiv", "3", &Lyrane::clockDiv, 3},
        {"seqClockDiv", "5", &Lyrane::clockDiv, 6},
        {"seqClockDiv", "x", &Lyrane::clockDiv, 6},
        {"modWheel", "0.5", &Lyrane::modWheel, 50},
        {"modWheel", "1.7", &Lyrane::modWheel, 100},
        {"modWheel", "-1", &Lyrane::modWheel, 0},
        {"instrumentMaster", "80.5", &Lyrane::instrumentMaster, 81},
        {"instrumentMaster", "loud", &Lyrane::instrumentMaster, 100},
    };
    // Out of range tempos go to the nearest limit, 40 or 220, while text that is no number gives
    // the default 120. A clock divider that is not accepted, such as 5, becomes 6 instead of the
    // nearest valid one.
    for (const Case& c : cases) {
        HeadlessLyrane h({{c.key, c.text}});
        // The mod wheel is stored as 0 to 1 and held as 0 to 100, so "0.5" becomes 50 and "1.7" is
        // limited to 100. The instrument master is rounded to a whole number, 80.5 to 81.
        EXPECT_EQ((*h.app).*c.member, c.expected) << c.key << " = " << c.text;
    }

    HeadlessLyrane tempo({{"seqTempo", "300"}});
    const Param* knob = tempo.app->findParam("knobTempo");
    EXPECT_EQ(knob->defaultValue, 300);  // the default is kept as stored
    // The knob's value is limited to 220 even though its default is not, so the two can differ
    // right after loading.
    EXPECT_EQ(knob->value, 220);

    HeadlessLyrane wheel({{"modWheel", "1.7"}, {"sustainPedal", "1"}});
    // The knob keeps the range 0 to 1, whereas the `modWheel` field of the same setting would hold
    // 100.
    EXPECT_EQ(wheel.app->findParam("knobModWheel")->value, 1);
    EXPECT_TRUE(wheel.app->sustain);
    // The pedal setting is compared as text and not as a number, so "1.0" does not count as "1".
    EXPECT_FALSE(HeadlessLyrane({{"sustainPedal", "1.0"}}).app->sustain);

    HeadlessLyrane echo({{"drumEchoDiv", "2"}, {"drumEchoWet", "nan"}, {"drumEchoOn", "1"}});
    EXPECT_EQ(echo.app->findParam("knobDrumEchoDiv")->value, 2);
    // The text "nan" must not get through as a number. It would spread through later calculations,
    // so the default 0.28 is used.
    EXPECT_EQ(echo.app->findParam("knobDrumEchoWet")->value, 0.28);
    EXPECT_EQ(echo.app->findParam("knobDrumEchoOn")->value, 1);
}

TEST(Lyrane, EnsureEngineSendsTheWholeStateOnce) {
    HeadlessLyrane h({{"drumEchoOn", "1"}, {"modWheel", "0.25"}, {"sustainPedal", "1"}});
    // Construction has already notified the views. Clearing the log leaves just what connecting
    // the engine adds.
    h.hooks.log.clear();
    h.app->ensureEngine();
    // The second call must add nothing. The exact size below would expose a repeated send.
    h.app->ensureEngine();
    const std::vector<std::string>& log = h.io.log;
    // The terms are the groups in the order they are sent, 48 lines in all. The first two groups
    // fill indexes 0 to 12, the echo 13 to 17, the slots' gains 18 to 21, and so on up to 47.
    ASSERT_EQ(log.size(), 2u + 11 + 5 + 4 + 2 + 1 + 22 + 1);
    EXPECT_EQ(log[0], "automate 2 0 0 1 0 0");
    // The drum volume is held as 70 and reaches the engine as 0.7.
    EXPECT_EQ(log[1], "automate 3 0 0 0.7 0 0");
    EXPECT_EQ(log[2], "automate 4 0 0 0 0 0");
    EXPECT_EQ(log[12], "automate 4 10 0 0.2 0 0");  // RD's restored default send
    EXPECT_EQ(std::vector<std::string>(log.begin() + 13, log.begin() + 18),
              (std::vector<std::string>{"setEcho 0 4", "setEcho 1 0.3", "setEcho 2 0.5", "setEcho 3 0.35",
                                        "setEcho 4 0.28"}));
    EXPECT_EQ(std::vector<std::string>(log.begin() + 18, log.begin() + 22),
              (std::vector<std::string>{"automate 0 0 0 1 0 0", "automate 0 1 0 1 0 0", "automate 0 2 0 1 0 0",
                                        "automate 0 3 0 1 0 0"}));  // the slots' source gains
    EXPECT_EQ(log[22], "sendEvent 0 6 0 0.25 0");  // mod wheel to the active slot
    EXPECT_EQ(log[23], "sendEvent 0 7 0 1 0");     // sustain down
    EXPECT_EQ(log[24], "automate 3 0 2 0.7 0 0.01");
    EXPECT_EQ(log[25], "setDrumLane 0 1 0 0.5 0.5 0");
    EXPECT_EQ(log[26], "setDrumVoice 0 1 0");  // restored voices play the fm engine
    EXPECT_EQ(log.back(), "setDrumChip 0 0.5 0.33 0.3");
    EXPECT_EQ(h.hooks.log, (std::vector<std::string>{"mixChanged", "drumVoicesChanged", "mixChanged"}));
    for (const Slot& slot : h.app->slots) EXPECT_TRUE(slot.setUp);
    EXPECT_FALSE(h.app->loadingSounds);
    EXPECT_TRUE(h.app->engineLive);
    EXPECT_TRUE(h.app->drumVoicesPushed);
    // Settings pushed at connection are not stored again.
    EXPECT_EQ(h.stored("modWheel"), "0.25");
}

TEST(Lyrane, EchoWetIsSilentWhileTheEchoIsOff) {
    HeadlessLyrane h;
    h.app->ensureEngine();
    // The stored wet level defaults to 0.28, yet 0 is sent while the echo is off. The knob keeps
    // its value, so switching on can bring the level back.
    EXPECT_EQ(h.io.calls("setEcho 4"), (std::vector<std::string>{"setEcho 4 0"}));
}

TEST(Lyrane, EngineReplacedForgetsTheOldEngineAndSendsEverythingAgain) {
    HeadlessLyrane h;
    h.app->ensureEngine();
    const std::vector<std::string> first = h.io.log;
    // These flags describe what the old engine had been told. If they survived the change, the new
    // engine could miss settings that count as already sent.
    h.app->slots[2].setUp = true;
    h.app->slots[2].levelSent = true;
    h.app->slotAsleep[1] = true;
    h.io.log.clear();
    h.app->engineReplaced();
    // The new engine must get the same lines in the same order as the first one did.
    EXPECT_EQ(h.io.log, first);
    EXPECT_FALSE(h.app->slots[2].levelSent);
    EXPECT_FALSE(h.app->slotAsleep[1]);
    EXPECT_TRUE(h.app->engineLive);
}

TEST(Lyrane, SlotWakeFromTheEngineRecordsTheSlotsActivity) {
    HeadlessLyrane h;
    h.app->ensureEngine();
    // The callback is installed when the engine is connected. Calling an empty one would throw, so
    // the test stops here if it is missing.
    ASSERT_TRUE(h.io.onSlotWake);
    h.queue.advance(2500);
    h.io.onSlotWake(2);
    h.io.onSlotWake(7);  // not a slot: ignored
    // The queue counts milliseconds and the activity time is in seconds, so 2500 becomes 2.5.
    EXPECT_EQ(h.app->lastActivity[2], 2.5);
}

TEST(Lyrane, HooksAndRandomSourceDefaults) {
    TimerQueue queue;
    model::KeyValueStorage storage("");
    test::RecordingEngineIo io;
    // Without hooks or a random function the object falls back to its own, so `hooks` can be used
    // without a null check.
    Lyrane plain(&io, &queue, &storage);
    EXPECT_EQ(plain.hooks, &plain.builtInHooks);
    ASSERT_TRUE(plain.random);
    const double x = plain.random();
    EXPECT_GE(x, 0);
    EXPECT_LT(x, 1);

    // Headless objects given the live object's function continue its sequence.
    Lyrane first(&io, &queue, &storage, nullptr, makeRandomFunction(std::make_shared<Random>(0, 0)));
    // The function holds its generator through a shared pointer, so copying the function does not
    // copy the sequence. Both objects draw from the same one.
    Lyrane second(&io, &queue, &storage, nullptr, first.random);
    // The order of these two lines matters: the second object gets the next number of the
    // sequence, not the first one again.
    EXPECT_DOUBLE_EQ(first.random(), 0.005334984838324508);
    EXPECT_DOUBLE_EQ(second.random(), 0.8732232975834157);
}

TEST(Lyrane, SessionSavesEveryFiveSecondsIntoTheStoreOrTheSink) {
    HeadlessLyrane h;
    // One millisecond short of five seconds nothing may be stored yet. The next millisecond
    // triggers the save.
    h.queue.advance(4999);
    EXPECT_FALSE(h.stored(Lyrane::kSessionName));
    h.queue.advance(1);
    const auto text = h.stored(Lyrane::kSessionName);
    ASSERT_TRUE(text);
    json::Value session;
    ASSERT_TRUE(json::parseJson(*text, session));
    EXPECT_EQ(model::numberMember(session, "v", 0), 1);
    EXPECT_EQ(model::numberMember(session, "bpm", 0), 120);

    int handed = 0;
    // Once a sink is set, the finished session value is handed to it, here just to be counted.
    h.app->sessionSink = [&](json::Value) { ++handed; };
    h.app->loadingSounds = true;  // saving waits while sounds load
    h.queue.advance(5000);
    EXPECT_EQ(handed, 0);
    h.app->loadingSounds = false;
    // The save skipped during loading is not made up for. After another five seconds the count is
    // 1, not 2.
    h.queue.advance(5000);
    EXPECT_EQ(handed, 1);
}

}  // namespace
}  // namespace lr8::app
