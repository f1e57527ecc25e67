#include "synths/slot/slot_synth.h"
#include "wa/render_quantum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/logging_engine.h"
#include "support/render_rate.h"

namespace lr8::synths {
namespace {

using enum SlotEventType;

using test::LoggingEngine;

using test::kSampleRate;
constexpr double kSlotFrame = 1.0 / kSampleRate;

// A host playing three logging engines; `now` advances one quantum per render.
class SlotSynthTest : public ::testing::Test {
protected:
    SlotSynthTest() : host(kSampleRate, makeEngines()) {
        for (LoggingEngine* engine : engines) engine->log.clear();
    }

    std::vector<std::unique_ptr<SynthEngine>> makeEngines() {
        std::vector<std::unique_ptr<SynthEngine>> list;
        for (const char* id : {"one", "two", "three"}) {
            auto engine = std::make_unique<LoggingEngine>(id);
            engines.push_back(engine.get());
            list.push_back(std::move(engine));
        }
        return list;
    }

    void render(int channels = 2) {
        float* outputs[] = {left.data(), right.data()};
        host.render(outputs, channels, now);
        now += wa::kQuantumFrames * kSlotFrame;
    }

    void send(SlotEventType type, int key, double value, double time) {
        ASSERT_TRUE(host.queueEvent({type, key, value, time}));
    }

    std::vector<std::string> logOf(int engine, const std::string& prefix = "") const {
        return engines[engine]->calls(prefix);
    }

    std::vector<LoggingEngine*> engines;
    SlotSynth host;
    double now = 1.0;
    std::array<float, wa::kQuantumFrames> left{};
    std::array<float, wa::kQuantumFrames> right{};
};

TEST_F(SlotSynthTest, EventsAreAppliedAtTheirFrameWithinTheQuantum) {
    send(NoteOn, 60, 1.0, now + 64.5 * kSlotFrame);
    send(NoteOn, 61, 1.0, now - 0.5);
    send(NoteOn, 62, 1.0, now);
    send(NoteOn, 63, 1.0, now + 128.0 * kSlotFrame);
    render();
    EXPECT_EQ(logOf(0, "noteOn"),
              (std::vector<std::string>{"noteOn 61 127 @0", "noteOn 62 127 @0", "noteOn 60 127 @64"}));
    EXPECT_EQ(engines[0]->renderCalls, (std::vector<int>{64, 64}));
    render();
    EXPECT_EQ(logOf(0, "noteOn").back(), "noteOn 63 127 @128");
}

TEST_F(SlotSynthTest, OffsetIsTheWholeFramesSinceTheQuantumStart) {
    struct Case {
        double frames;  // event time after `now`, in frames (negative: already past)
        int applied;    // frame of the quantum it is applied at
    };
    const Case cases[] = {
        {-1000.0, 0}, {0.0, 0}, {0.6, 0}, {1.25, 1}, {63.9, 63}, {126.75, 126}, {127.999, 127},
    };
    for (const Case& c : cases) {
        engines[0]->log.clear();
        const long long start = engines[0]->framesRendered;
        send(NoteOn, 60, 1.0, now + c.frames * kSlotFrame);
        render();
        EXPECT_EQ(logOf(0, "noteOn"), (std::vector<std::string>{"noteOn 60 127 @" + std::to_string(start + c.applied)}))
            << c.frames;
    }
    // The last time before the quantum's end still belongs to it.
    engines[0]->log.clear();
    const long long start = engines[0]->framesRendered;
    const double end = now + wa::kQuantumFrames / kSampleRate;
    send(NoteOn, 60, 1.0, std::nextafter(end, 0.0));
    render();
    EXPECT_EQ(logOf(0, "noteOn"), (std::vector<std::string>{"noteOn 60 127 @" + std::to_string(start + 127)}));
}

TEST_F(SlotSynthTest, EventWithNanTimeIsDueAtOnceAndLeavesNothingPending) {
    send(NoteOn, 60, 1.0, now + 10.0 * kSlotFrame);
    send(NoteOn, 61, 1.0, std::numeric_limits<double>::quiet_NaN());
    send(NoteOn, 62, 1.0, now + 200.0 * kSlotFrame);
    render();
    EXPECT_EQ(logOf(0, "noteOn"), (std::vector<std::string>{"noteOn 61 127 @0", "noteOn 60 127 @10"}));
    render();
    render();
    EXPECT_EQ(logOf(0, "noteOn"),
              (std::vector<std::string>{"noteOn 61 127 @0", "noteOn 60 127 @10", "noteOn 62 127 @200"}));
}

TEST_F(SlotSynthTest, EqualTimesKeepRingOrderWithNothingRenderedBetween) {
    const double t = now + 10.0 * kSlotFrame;
    send(NoteOn, 64, 1.0, now + 20.0 * kSlotFrame);
    send(NoteOff, 60, 0.0, t);
    send(NoteOn, 62, 1.0, t);
    send(NoteOn, 60, 1.0, t);
    render();
    EXPECT_EQ(logOf(0, "note"), (std::vector<std::string>{"noteOff 60 @10", "noteOn 62 127 @10", "noteOn 60 127 @10",
                                                          "noteOn 64 127 @20"}));
}

// Live notes come "at once" (time 0). A short key press can reach the host
// together with its release; the release then waits until the note has
// sounded 20 ms (960 frames): to the start of the quantum at frame 1024.
TEST_F(SlotSynthTest, LiveNoteReleasedBeforeItSoundedWaitsForTheShortestGate) {
    struct Case {
        int releaseQuantum;  // the quantum, counted from the note's, the release arrives in
        int releasedAt;      // frame, counted from the note's
    };
    const Case cases[] = {
        {0, 1024},   // in the note's own quantum
        {1, 1024},   // a quantum later, 2.7 ms
        {7, 1024},   // 18.7 ms
        {8, 1024},   // 21.3 ms: applied as it comes
        {10, 1280},  // 26.7 ms: applied as it comes
    };
    for (const Case& c : cases) {
        engines[0]->log.clear();
        const long long start = engines[0]->framesRendered;
        for (int quantum = 0; quantum < 12; ++quantum) {
            if (quantum == 0) send(NoteOn, 60, 1.0, 0.0);
            if (quantum == c.releaseQuantum) send(NoteOff, 60, 0.0, 0.0);
            render();
        }
        EXPECT_EQ(logOf(0, "note"), (std::vector<std::string>{"noteOn 60 127 @" + std::to_string(start),
                                                              "noteOff 60 @" + std::to_string(start + c.releasedAt)}))
            << c.releaseQuantum;
    }
}

TEST_F(SlotSynthTest, HeldBackReleaseGoesBeforeTheSameKeysNextPressAndOthersPassAtOnce) {
    const long long start = engines[0]->framesRendered;
    send(NoteOn, 60, 1.0, 0.0);
    send(NoteOff, 60, 0.0, 0.0);
    send(NoteOff, 61, 0.0, 0.0);  // a key whose note this host never started
    render();
    send(NoteOn, 60, 1.0, 0.0);
    render();
    const std::string second = std::to_string(start + 128);
    EXPECT_EQ(logOf(0, "note"), (std::vector<std::string>{"noteOn 60 127 @" + std::to_string(start),
                                                          "noteOff 61 @" + std::to_string(start),
                                                          "noteOff 60 @" + second, "noteOn 60 127 @" + second}));
    // A timed release is the sequencer's exact length: never held back.
    engines[0]->log.clear();
    const double t = now + 10.0 * kSlotFrame;
    send(NoteOn, 62, 1.0, t);
    send(NoteOff, 62, 0.0, t);
    render();
    EXPECT_EQ(logOf(0, "note").size(), 2u);
}

// The fault a user met: a quick key press that made no sound at all.
TEST(SlotSynthLiveNoteTest, EveryEngineSoundsAKeyPressedAndReleasedInOneQuantum) {
    for (std::size_t index = 0; index < engineIds().size(); ++index) {
        SlotSynth host(kSampleRate);
        host.selectEngine(static_cast<int>(index));
        std::array<float, wa::kQuantumFrames> left{}, right{};
        float* outputs[] = {left.data(), right.data()};
        double now = 0.0;
        host.render(outputs, 2, now);
        ASSERT_TRUE(host.queueEvent({NoteOn, 48, 0.8, 0.0}));
        ASSERT_TRUE(host.queueEvent({NoteOff, 48, 0.0, 0.0}));
        float peak = 0.0f;
        for (int quantum = 0; quantum < 40; ++quantum) {
            now += wa::kQuantumFrames / kSampleRate;
            host.render(outputs, 2, now);
            for (float sample : left) peak = std::max(peak, std::fabs(sample));
        }
        EXPECT_GT(peak, 0.01f) << engineIds()[index];
    }
}

TEST_F(SlotSynthTest, VelocityAndBendValuesMapToEngineUnits) {
    struct Case {
        SlotEventType type;
        double value;
        std::string expected;
    };
    const Case cases[] = {
        {NoteOn, 0.0, "noteOn 60 1"},       {NoteOn, 1.0, "noteOn 60 127"},      {NoteOn, 0.5, "noteOn 60 64"},
        {NoteOn, 3.0, "noteOn 60 127"},     {PitchBend, 1.0, "pitchBend 16383"}, {PitchBend, -1.0, "pitchBend 1"},
        {PitchBend, 0.0, "pitchBend 8192"}, {PitchBend, -1.5, "pitchBend 0"},    {PitchBend, 1e300, "pitchBend 16383"},
    };
    for (const Case& c : cases) {
        engines[0]->log.clear();
        send(c.type, 60, c.value, 0.0);
        render();
        const auto calls = logOf(0, c.type == NoteOn ? "noteOn" : "pitchBend");
        ASSERT_EQ(calls.size(), 1u) << c.expected;
        EXPECT_EQ(calls[0].substr(0, c.expected.size()), c.expected);
    }
}

TEST_F(SlotSynthTest, NonFiniteValuesModWheelAndSustainReachNoEngine) {
    send(NoteOn, 60, std::numeric_limits<double>::quiet_NaN(), 0.0);
    send(AllNotesOff, 0, std::numeric_limits<double>::infinity(), 0.0);
    send(ModWheel, 0, 0.5, 0.0);
    send(Sustain, 0, 1.0, 0.0);
    send(static_cast<SlotEventType>(42), 0, 1.0, 0.0);
    render();
    EXPECT_EQ(logOf(0), (std::vector<std::string>{"setTempo 120 @0"}));
}

TEST_F(SlotSynthTest, DropPendingRemovesOnlyLaterEventsQueuedBeforeIt) {
    send(NoteOn, 60, 1.0, now);        // due now: survives
    send(NoteOn, 61, 1.0, now + 0.5);  // later: dropped
    send(DropPending, 0, 0.0, 0.0);
    send(NoteOn, 62, 1.0, now + 10.0 * kSlotFrame);  // written after: stays
    render();
    EXPECT_EQ(logOf(0, "noteOn"), (std::vector<std::string>{"noteOn 60 127 @0", "noteOn 62 127 @10"}));
}

TEST_F(SlotSynthTest, AllNotesOffNowEmptiesPendingAndSilencesAtOnce) {
    send(NoteOn, 60, 1.0, now + 50.0 * kSlotFrame);
    send(AllNotesOffNow, 0, 0.0, now + 100.0);
    render();
    EXPECT_EQ(logOf(0, "allNotesOff"), (std::vector<std::string>{"allNotesOff @0"}));
    EXPECT_TRUE(logOf(0, "noteOn").empty());
}

// The ring holds a pass at the bound and the live input beside it, the
// pending list all that can wait besides. Should either still run short, note
// ons give way: a release finds room, and what is lost is counted.
TEST_F(SlotSynthTest, WhenRoomRunsShortNoteOnsGiveWayToReleasesAndTheLossIsCounted) {
    static_assert(SlotEventRing::kCapacity - 1 >= kMostEventsPerPass + kLiveEventRoom);
    static_assert(PendingEvents::kCapacity >= kMostEventsPending);
    const double later = now + 1.0;
    const int ringNoteOns = SlotEventRing::kCapacity - 1 - SlotEventRing::kReleaseRoom;
    const auto pushAll = [this](SlotEventType type, int key, double time, int count) {
        int refused = 0;
        for (int i = 0; i < count; ++i)
            refused += host.queueEvent({type, key, type == NoteOn ? 1.0 : 0.0, time}) ? 0 : 1;
        return refused;
    };

    // The ring: note ons up to the room kept for releases, then releases.
    EXPECT_EQ(pushAll(NoteOn, 4, later, ringNoteOns + 1), 1) << "a note on past its room";
    EXPECT_EQ(pushAll(NoteOff, 5, later + 0.1, SlotEventRing::kReleaseRoom), 0) << "releases take the kept room";
    render();  // all move to the pending list

    // The pending list: note ons (batches the ring takes) up to its kept room.
    const int held = SlotEventRing::kCapacity - 1;
    int noteOnsLeft = static_cast<int>(PendingEvents::kCapacity - PendingEvents::kReleaseRoom) - held + 5;
    while (noteOnsLeft > 0) {
        const int batch = std::min(noteOnsLeft, ringNoteOns);
        EXPECT_EQ(pushAll(NoteOn, 7, later + 0.2, batch), 0);
        noteOnsLeft -= batch;
        render();
    }
    EXPECT_EQ(host.takeDroppedEvents(), 1u + 5u) << "the ring's and the list's refused note ons";
    // Releases fill the kept room; three more each cut the latest note on.
    EXPECT_EQ(pushAll(NoteOff, 8, later + 0.3, static_cast<int>(PendingEvents::kReleaseRoom)), 0);
    render();
    EXPECT_EQ(pushAll(NoteOff, 9, later + 0.3, 3), 0);
    render();
    EXPECT_EQ(host.takeDroppedEvents(), 3u) << "the note ons that gave way";

    while (now <= later + 0.5) render();
    const std::size_t releaseRoom = PendingEvents::kReleaseRoom;
    EXPECT_EQ(logOf(0, "noteOff 5").size(), releaseRoom);
    EXPECT_EQ(logOf(0, "noteOff 8").size(), releaseRoom);
    EXPECT_EQ(logOf(0, "noteOff 9").size(), 3u) << "no release lost";
    EXPECT_EQ(logOf(0, "noteOn 4").size(), static_cast<std::size_t>(ringNoteOns));
    EXPECT_EQ(logOf(0, "noteOn 7").size(), PendingEvents::kCapacity - PendingEvents::kReleaseRoom - held - 3);
    EXPECT_EQ(host.takeDroppedEvents(), 0u);
}

// With the pending list full of releases (no note on waits to give way), one
// more is applied at once rather than lost: nothing waits that it could end
// before it starts.
TEST_F(SlotSynthTest, AReleaseThatFindsThePendingListFullOfReleasesIsAppliedAtOnce) {
    send(NoteOn, 60, 1.0, 0.0);
    render();
    const double later = now + 10.0;
    for (int waiting = static_cast<int>(PendingEvents::kCapacity); waiting > 0;) {
        const int batch = std::min(waiting, SlotEventRing::kCapacity - 1);
        for (int i = 0; i < batch; ++i) send(NoteOff, 5, 0.0, later);
        waiting -= batch;
        render();
    }
    send(NoteOff, 60, 0.0, later + 1.0);
    render();
    ASSERT_LT(now, later);
    EXPECT_EQ(logOf(0, "noteOff 60").size(), 1u);
    EXPECT_EQ(host.takeDroppedEvents(), 0u);
}

TEST_F(SlotSynthTest, OutputGuardPasses32AndSilencesAnythingAbove) {
    engines[0]->level = 32.0f;
    render();
    EXPECT_EQ(left[0], 32.0f);
    EXPECT_TRUE(logOf(0, "prepare").empty());

    engines[0]->level = 32.0001f;
    render();
    EXPECT_EQ(left[0], 0.0f);
    EXPECT_EQ(right[127], 0.0f);
    EXPECT_EQ(logOf(0, "prepare").size(), 1u);
    EXPECT_EQ(logOf(0, "setTempo").back(), "setTempo 120 @256");

    engines[0]->level = std::numeric_limits<float>::quiet_NaN();
    render();
    EXPECT_EQ(left[5], 0.0f);
    EXPECT_EQ(logOf(0, "prepare").size(), 2u);
}

// The guard looks at the final block (after the chip stage) sample by sample,
// on both channels and in both directions; a block is only as good as its
// worst sample.
TEST(SlotSynthGuardTest, EverySampleOfBothChannelsIsCheckedAfterTheChipStage) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float level;
        float slope;       // per frame, on the left channel
        float rightScale;  // right = left x rightScale
        bool chipWidest;   // chip mode on with width 1: the side signal doubled
        bool silenced;
    };
    const Case cases[] = {
        {"exactly 32 on both sides", 32.0f, 0.0f, 1.0f, false, false},
        {"exactly -32", -32.0f, 0.0f, 1.0f, false, false},
        {"left 32, right -32", 32.0f, 0.0f, -1.0f, false, false},
        // Left rises to 31.75 at the last frame; only the right's last sample is out.
        {"last right sample at -32.0001", 0.0f, 0.25f, -32.0001f / 31.75f, false, true},
        {"NaN", nan, 0.0f, 1.0f, false, true},
        {"infinite right only", 1.0f, 0.0f, inf, false, true},
        {"chip width lifts 16 to exactly 32", 16.0f, 0.0f, -1.0f, true, false},
        {"chip width lifts 20 to 40", 20.0f, 0.0f, -1.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto owned = std::make_unique<LoggingEngine>("test", c.level);
        LoggingEngine& engine = *owned;
        engine.slope = c.slope;
        engine.rightScale = c.rightScale;
        std::vector<std::unique_ptr<SynthEngine>> list;
        list.push_back(std::move(owned));
        SlotSynth host(kSampleRate, std::move(list));
        if (c.chipWidest) {
            ChipSettings chip;
            chip.on = true;
            chip.bits = 0.0;  // 16 bits: 16, 20 and 32 stay exact
            chip.rate = 0.0;
            chip.steps = 0.0;
            chip.width = 1.0;
            host.setChip(chip);
        }
        engine.log.clear();
        std::array<float, wa::kQuantumFrames> left{}, right{};
        float* outputs[] = {left.data(), right.data()};
        host.render(outputs, 2, 0.0);

        float largest = 0.0f;
        for (int n = 0; n < wa::kQuantumFrames; ++n) {
            largest = std::max({largest, std::fabs(left[n]), std::fabs(right[n])});
        }
        if (c.silenced) {
            EXPECT_EQ(largest, 0.0f);
            EXPECT_EQ(engine.calls("prepare").size(), 1u);
        } else {
            EXPECT_EQ(largest, 32.0f);
            EXPECT_TRUE(engine.calls("prepare").empty());
        }
    }
}

TEST_F(SlotSynthTest, OutputFaultRepreparesTheCurrentEngineAndClearsTheReverbTail) {
    host.selectEngine(1);
    host.setReverb({true, 0.6, 0.4, 0.5});
    engines[1]->level = 0.5f;
    for (int i = 0; i < 60; ++i) render();  // 160 ms: the reverb is full of a tail
    engines[1]->level = 0.0f;
    render();
    ASSERT_NE(left[64], 0.0f) << "the tail rings on after the input stops";

    engines[1]->level = 50.0f;  // 35 after the reverb's dry gain of sqrt(0.5)
    render();
    EXPECT_EQ(left[0], 0.0f);
    EXPECT_EQ(logOf(1, "prepare").size(), 1u);
    EXPECT_TRUE(logOf(0, "prepare").empty());
    EXPECT_TRUE(logOf(2, "prepare").empty());
    EXPECT_EQ(logOf(1, "setTempo").back(), "setTempo 120 @" + std::to_string(engines[1]->framesRendered));

    engines[1]->level = 0.0f;
    for (int i = 0; i < 3; ++i) {
        render();
        for (int n = 0; n < wa::kQuantumFrames; ++n) {
            ASSERT_EQ(left[n], 0.0f) << "no old tail after the fault, frame " << n;
            ASSERT_EQ(right[n], 0.0f) << n;
        }
    }
}

// The bend is the player's: an engine that takes over, or is rebuilt after
// an output fault, gets the bend last received once, before any note.
TEST_F(SlotSynthTest, AnEngineTakingOverOrRebuiltMeetsTheBendLastReceivedBeforeItsFirstNote) {
    send(PitchBend, 0, 1.0, 0.0);
    render();
    host.selectEngine(2);
    send(NoteOn, 60, 1.0, 0.0);
    render();
    EXPECT_EQ(logOf(2, "pitchBend"), (std::vector<std::string>{"pitchBend 16383 @0"}));
    EXPECT_EQ(logOf(2, "noteOn"), (std::vector<std::string>{"noteOn 60 127 @0"}));
    const auto& log2 = engines[2]->log;
    EXPECT_LT(std::find(log2.begin(), log2.end(), "pitchBend 16383 @0"),
              std::find(log2.begin(), log2.end(), "noteOn 60 127 @0"))
        << "the bend before the note";

    send(PitchBend, 0, 0.0, 0.0);  // centred while engine 2 plays
    render();
    host.selectEngine(0);
    render();
    ASSERT_EQ(logOf(0, "pitchBend").size(), 2u);
    EXPECT_EQ(logOf(0, "pitchBend")[1], "pitchBend 8192 @" + std::to_string(engines[0]->framesRendered - 128))
        << "engine 0, left bent up, meets the centred wheel as it takes over";

    send(PitchBend, 0, -1.0, 0.0);
    render();
    engines[0]->level = 50.0f;  // an output fault: the engine is rebuilt
    render();
    engines[0]->level = 0.0f;
    EXPECT_EQ(logOf(0, "pitchBend").back(), "pitchBend 1 @" + std::to_string(engines[0]->framesRendered));
}

TEST_F(SlotSynthTest, EngineSwitchReleasesTheOldEngineAtTheNextQuantum) {
    host.selectEngine(3);
    host.selectEngine(-1);
    render();
    EXPECT_EQ(engines[0]->framesRendered, 128);
    host.selectEngine(2);
    send(NoteOn, 60, 1.0, now + 5.5 * kSlotFrame);
    render();
    EXPECT_EQ(logOf(0, "allNotesOff"), (std::vector<std::string>{"allNotesOff @128"}));
    EXPECT_EQ(engines[0]->framesRendered, 256) << "the old engine fades out under the new one";
    EXPECT_EQ(engines[2]->framesRendered, 128);
    EXPECT_EQ(logOf(2, "noteOn"), (std::vector<std::string>{"noteOn 60 127 @5"}));
}

TEST_F(SlotSynthTest, TempoGoesToEveryEngineOnlyWhenItChanges) {
    render();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(logOf(i, "setTempo"), (std::vector<std::string>{"setTempo 120 @0"}));
    render();
    host.tempo.exchange(96.0);
    render();
    EXPECT_EQ(logOf(1, "setTempo").back(), "setTempo 96 @0");
    EXPECT_EQ(logOf(0, "setTempo").size(), 2u);
    host.tempo.exchange(std::numeric_limits<double>::quiet_NaN());
    render();
    EXPECT_EQ(logOf(2, "setTempo").size(), 2u) << "a NaN tempo is never handed on";
    host.tempo.exchange(90.0);
    render();
    EXPECT_EQ(logOf(2, "setTempo").back(), "setTempo 90 @0");
}

TEST_F(SlotSynthTest, ChannelCountLimitsWhatIsCopiedOut) {
    engines[0]->level = 0.5f;
    left.fill(-1.0f);
    right.fill(-1.0f);
    render(1);
    EXPECT_EQ(left[0], 0.5f);
    EXPECT_EQ(right[0], -1.0f);
    left.fill(-1.0f);
    render(0);
    EXPECT_EQ(left[0], -1.0f);
}

TEST_F(SlotSynthTest, ParametersQueuedInTheEngineArriveWithTheNextQuantum) {
    host.engines()[0]->queueParam("trim", 1.0);
    engines[0]->level = 1.0f;
    render();
    EXPECT_NEAR(left[0], 15.848932f, 1e-4);
}

TEST_F(SlotSynthTest, ParametersQueuedBeforeANoteHoldForThatNote) {
    host.engines()[0]->queueParam("mode", 1.0);
    send(NoteOn, 60, 1.0, now);
    render();
    EXPECT_EQ(engines[0]->log, (std::vector<std::string>{"setTempo 120 @0", "setParam 1 1 @0", "noteOn 60 127 @0"}));
}

TEST_F(SlotSynthTest, NonFiniteSettingsKeepTheStoredValues) {
    engines[0]->level = 0.25f;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    host.setReverb({true, nan, 0.4, nan});
    ChipSettings chip;
    chip.on = true;
    chip.bits = nan;
    chip.speed = nan;
    chip.arp = 1;
    host.setChip(chip);
    send(NoteOn, 60, 1.0, 0.0);
    send(NoteOn, 62, 1.0, 0.0);
    for (int i = 0; i < 40; ++i) render();
    EXPECT_TRUE(logOf(0, "prepare").empty()) << "no broken output reached the guard";
    EXPECT_GT(logOf(0, "noteOn").size(), 1u);  // the arpeggio steps at its stored speed
    EXPECT_NEAR(left[100], 0.25f, 1e-3);
}

TEST(SlotSynthFactoryTest, BuildsOneEngineOfEachKindAndRendersSilence) {
    SlotSynth host(kSampleRate);
    ASSERT_EQ(host.engines().size(), 3u);
    for (std::size_t i = 0; i < engineIds().size(); ++i) {
        EXPECT_EQ(host.engines()[i]->id(), engineIds()[i]);
    }
    std::array<float, wa::kQuantumFrames> left{}, right{};
    float* outputs[] = {left.data(), right.data()};
    host.render(outputs, 2, 0.0);
    for (float sample : left) EXPECT_TRUE(std::isfinite(sample));
}

}  // namespace
}  // namespace lr8::synths
