#include "mix/engine_bridge.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "mix/drums/drum_synth.h"
#include "mix/echo_effect.h"
#include "mix/render_pool.h"
#include "support/allocation_counter.h"
#include "support/engine_render.h"
#include "support/pool_workers.h"
#include "support/render_rate.h"
#include "support/signal_checks.h"
#include "support/wav_writer.h"
#include "synths/slot/slot_synth.h"
#include "synths/synth_engine.h"
#include "wa/effects/dynamics_compressor_node.h"
#include "wa/gain_node.h"

namespace lr8::app {
namespace {

using mix::AudioEngine;
using synths::SlotEvent;

using test::kSampleRate;

SlotEvent noteOn(int key, double time, double velocity = 0.8) {
    return {synths::SlotEventType::NoteOn, key, velocity, time};
}

// Fills the host's ring to the brim; returns how many events still fitted.
// (A note off of no key: one the ring drops when full, as it owes any other.)
int fillRing(synths::SlotSynth& host) {
    int accepted = 0;
    while (host.queueEvent({synths::SlotEventType::NoteOff, -1, 0.0, 0.0})) ++accepted;
    return accepted;
}

int firstNonZero(const std::vector<float>& samples) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0.0f) return static_cast<int>(i);
    }
    return -1;
}

struct Fixture {
    std::shared_ptr<AudioEngine> engine = std::make_shared<AudioEngine>(kSampleRate, 120.0);
    EngineBridge bridge{engine};
};

// What the end-to-end run below heard: the master output and two taps.
struct NoteAndDrumRun {
    test::StereoRender master;
    std::vector<float> slotSource;  // slot 0's source, left channel
    std::vector<float> drumLane;    // drum lane 0's out gain, first channel
    int masterLatency = 0;          // the sum limiter's look-ahead, frames
    int drumLatency = 0;            // the drum limiter's look-ahead, frames
};

NoteAndDrumRun playNoteAndDrum(mix::RenderPool* pool) {
    Fixture f;
    f.bridge.sendEvent(0, noteOn(69, 0.1));
    f.bridge.triggerDrum(0, 0.5, 1.0);
    NoteAndDrumRun run;
    const auto tap = [&](std::size_t) {
        const float* source = f.engine->slots[0].source->output(0).bus().channel(0);
        run.slotSource.insert(run.slotSource.end(), source, source + wa::kQuantumFrames);
        const float* lane = f.engine->drums->out(0)->output(0).bus().channel(0);
        run.drumLane.insert(run.drumLane.end(), lane, lane + wa::kQuantumFrames);
    };
    test::renderEngine(*f.engine, test::quantaFor(2.0, kSampleRate), pool, run.master, tap);
    run.masterLatency = f.engine->sumLim->kernel().latencyFrames();
    run.drumLatency = f.engine->drumLimiter->kernel().latencyFrames();
    EXPECT_EQ(f.bridge.leadCount.load(), 1);
    EXPECT_NEAR(f.bridge.minLeadMs.load(), 100.0, 1e-9);
    return run;
}

TEST(EngineBridge, PlayedNoteAndDrumHitSoundOnTheirFrames) {
    const NoteAndDrumRun run = playNoteAndDrum(nullptr);
    test::writeWav("engine_bridge_note_and_drum", run.master.left, run.master.right, 48000);

    constexpr int kNoteFrame = 4800;   // 0.1 s
    constexpr int kDrumFrame = 24000;  // 0.5 s
    // Both start on their own frame, not at a quantum boundary: 4800 lies in
    // the middle of a quantum. The hit starts in its lane the drum limiter's
    // look-ahead early, so that it is heard on its frame.
    const int noteStart = firstNonZero(run.slotSource);
    EXPECT_GE(noteStart, kNoteFrame);
    EXPECT_LT(noteStart, kNoteFrame + 8);
    const int drumStart = firstNonZero(run.drumLane) + run.drumLatency;
    EXPECT_GE(drumStart, kDrumFrame);
    EXPECT_LT(drumStart, kDrumFrame + 8);
    EXPECT_GT(test::signal::peak(run.drumLane), 0.1f);

    // The master carries the note once the sum limiter's look-ahead has passed.
    EXPECT_EQ(firstNonZero(run.master.left), noteStart + run.masterLatency);
    EXPECT_GT(test::signal::peak(run.master.left, kNoteFrame + run.masterLatency), 0.01f);
    for (std::size_t i = 0; i < run.master.left.size(); ++i) {
        ASSERT_TRUE(std::isfinite(run.master.left[i]) && std::isfinite(run.master.right[i])) << "frame " << i;
    }
}

TEST(EngineBridge, PoolWorkersGiveBitIdenticalSamples) {
    const NoteAndDrumRun reference = playNoteAndDrum(nullptr);
    mix::RenderPool pool;
    test::PoolWorkers workers(pool);
    for (int workerCount : {0, 3}) {
        workers.start(workerCount);
        const NoteAndDrumRun run = playNoteAndDrum(&pool);
        EXPECT_EQ(run.master.left, reference.master.left) << workerCount << " workers";
        EXPECT_EQ(run.master.right, reference.master.right) << workerCount << " workers";
    }
}

TEST(EngineBridge, WithoutAnEngineEveryOperationDoesNothing) {
    EngineBridge bridge(nullptr);
    int wakes = 0;
    bridge.onSlotWake = [&](int) { ++wakes; };
    EXPECT_EQ(bridge.sampleRate(), 48000.0);
    EXPECT_EQ(bridge.currentTime(), 0.0);
    EXPECT_TRUE(bridge.isLive());
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(bridge.slotSynth(slot), nullptr);
    bridge.sendEvent(0, noteOn(60, 0.5));
    bridge.automate(AutomationTarget::SlotOut, 0, AutomationKind::SetNow, 0.5, 0.0, 0.0);
    bridge.setEcho(EchoSetting::Div, 1.0);
    bridge.triggerDrum(0, 0.0, 1.0);
    bridge.setDrumLane(0, {});
    bridge.setDrumVoice(0, {});
    bridge.setDrumChip({});
    bridge.setSlotActive(0, false);
    bridge.update(1.0);
    EXPECT_EQ(bridge.lastEventTime(0), 0.0);
    EXPECT_EQ(bridge.outputLatency(), 0.0);
    EXPECT_EQ(bridge.leadCount.load(), 0);
    EXPECT_EQ(wakes, 0);
}

TEST(EngineBridge, LeadStatisticCountsOnlyTimedNoteOns) {
    Fixture f;
    test::renderEngine(*f.engine, 375);  // graph time 1.0 s
    ASSERT_DOUBLE_EQ(f.bridge.currentTime(), 1.0);
    struct Case {
        SlotEvent event;
        double minLeadMs;
        int count;
    };
    const Case cases[] = {
        {noteOn(60, 0.0), EngineBridge::kNoLead, 0},  // untimed
        {{synths::SlotEventType::NoteOff, 60, 0.0, 1.5}, EngineBridge::kNoLead, 0},
        {noteOn(60, 1.08), 80.0, 1},
        {noteOn(62, 1.2), 80.0, 2},    // a longer lead keeps the least
        {noteOn(64, 0.99), -10.0, 3},  // late: negative lead
    };
    for (const Case& c : cases) {
        f.bridge.sendEvent(1, c.event);
        EXPECT_NEAR(f.bridge.minLeadMs.load(), c.minLeadMs, 1e-6);
        EXPECT_EQ(f.bridge.leadCount.load(), c.count);
    }
    // The timing monitor's reset.
    EXPECT_NEAR(f.bridge.minLeadMs.exchange(EngineBridge::kNoLead), -10.0, 1e-6);
    EXPECT_EQ(f.bridge.leadCount.exchange(0), 3);
}

TEST(EngineBridge, UnknownAndDiscardedTypesUpdateTheTimeButAreNotQueued) {
    for (int type : {8, 9, 10, 42, -1}) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(type));
        Fixture f;
        test::renderEngine(*f.engine, 10);
        f.bridge.sendEvent(2, {static_cast<synths::SlotEventType>(type), 60, 1.0, 0.0});
        EXPECT_EQ(f.bridge.lastEventTime(2), f.bridge.currentTime());
        EXPECT_EQ(fillRing(*f.bridge.slotSynth(2)), synths::SlotEventRing::kCapacity - 1);
    }
}

TEST(EngineBridge, GarbageEventTypePlaysNoNote) {
    Fixture f;
    f.bridge.sendEvent(0, {static_cast<synths::SlotEventType>(42), 60, 1.0, 0.0});
    const test::StereoRender out = test::renderEngine(*f.engine, 100);
    EXPECT_EQ(test::signal::peak(out.left), 0.0f);
}

// The ring holds one event less than its entries; a note off past that is
// owed, not dropped, and the note on that finds no room is dropped, counted
// for the timing monitor.
TEST(EngineBridge, RingHoldsOneEventLessThanItsEntriesAndCountsWhatItDrops) {
    constexpr int kHolds = synths::SlotEventRing::kCapacity - 1;
    struct Case {
        int sent;
        int stillFitting;
    };
    for (const Case c : {Case{kHolds - 1, 1}, Case{kHolds, 0}, Case{kHolds + 1, 0}}) {
        Fixture f;
        for (int i = 0; i < c.sent; ++i) f.bridge.sendEvent(3, {synths::SlotEventType::NoteOff, 60, 0.0, 5.0});
        EXPECT_EQ(f.bridge.takeDroppedEvents(), 0u) << c.sent << " sent";
        f.bridge.sendEvent(3, noteOn(61, 5.0));
        EXPECT_EQ(f.bridge.takeDroppedEvents(), 1u) << c.sent << " sent";
        EXPECT_EQ(fillRing(*f.bridge.slotSynth(3)), c.stillFitting) << c.sent << " sent";
    }
}

TEST(EngineBridge, TheEventThatFindsTheRingFullIsTheOneDropped) {
    // Harmless note-offs fill the ring; a note-on last in line plays only
    // when it still fitted in the room left to note ons (the rest is kept
    // for releases), so the one past that room must stay silent.
    constexpr int kNoteOnRoom = synths::SlotEventRing::kCapacity - 1 - synths::SlotEventRing::kReleaseRoom;
    for (const int noteOnPosition : {kNoteOnRoom, kNoteOnRoom + 1}) {
        Fixture f;
        for (int i = 1; i < noteOnPosition; ++i) f.bridge.sendEvent(3, {synths::SlotEventType::NoteOff, 60, 0.0, 0.0});
        f.bridge.sendEvent(3, noteOn(60, 0.0));
        const float peak = test::signal::peak(test::renderEngine(*f.engine, 40).left);
        if (noteOnPosition == kNoteOnRoom) {
            EXPECT_GT(peak, 0.0f) << "the last note on the ring has room for is queued";
        } else {
            EXPECT_EQ(peak, 0.0f) << "the note on past its room is dropped";
        }
    }
}

TEST(EngineBridge, EventForSleepingSlotWakesItBeforeItIsQueued) {
    Fixture f;
    f.bridge.setSlotActive(1, false);
    std::vector<int> woken;
    float peakWhileWaking = -1.0f;
    f.bridge.onSlotWake = [&](int slot) {
        woken.push_back(slot);
        f.bridge.setSlotActive(slot, true);
        // The slot renders again, but the note must not be in its ring yet.
        peakWhileWaking = test::signal::peak(test::renderEngine(*f.engine, 20).left);
    };
    f.bridge.sendEvent(1, noteOn(57, 0.0));
    EXPECT_EQ(woken, std::vector<int>{1});
    EXPECT_FALSE(f.engine->slots[1].asleep);
    EXPECT_EQ(peakWhileWaking, 0.0f);
    EXPECT_GT(test::signal::peak(test::renderEngine(*f.engine, 40).left), 0.0f);

    // An awake slot is not woken again.
    f.bridge.sendEvent(1, {synths::SlotEventType::NoteOff, 57, 0.0, 0.0});
    EXPECT_EQ(woken.size(), 1u);
}

TEST(EngineBridge, EventForSleepingSlotIsQueuedWithoutAWakeCallback) {
    Fixture f;
    f.bridge.setSlotActive(0, false);
    f.bridge.sendEvent(0, noteOn(60, 0.0));
    EXPECT_TRUE(f.engine->slots[0].asleep);
    EXPECT_EQ(test::signal::peak(test::renderEngine(*f.engine, 20).left), 0.0f) << "a sleeping slot is not rendered";
    f.bridge.setSlotActive(0, true);
    EXPECT_GT(test::signal::peak(test::renderEngine(*f.engine, 40).left), 0.0f);
}

TEST(EngineBridge, AutomateReachesTheTargetGain) {
    Fixture f;
    AudioEngine& e = *f.engine;
    using enum AutomationTarget;
    struct Case {
        AutomationTarget target;
        int index;
        wa::GainNode* node;
    };
    const Case cases[] = {
        {SlotOut, 2, e.slots[2].out}, {SlotBus, 3, e.slots[3].bus},     {InstrumentMaster, 0, e.instrumentMaster},
        {DrumBus, 0, e.drumBus},      {DrumSend, 5, e.drums->sends[5]},
    };
    for (const Case& c : cases) {
        f.bridge.automate(c.target, c.index, AutomationKind::SetNow, 0.375, 0.0, 0.0);
        EXPECT_EQ(c.node->gain.intrinsicValue(), 0.375f) << "target " << static_cast<int>(c.target);
    }

    // Unknown targets and kinds change nothing.
    std::vector<float> before;
    const auto gains = [&] {
        std::vector<float> values;
        for (const auto& route : e.slots) {
            values.push_back(route.out->gain.intrinsicValue());
            values.push_back(route.bus->gain.intrinsicValue());
        }
        values.push_back(e.instrumentMaster->gain.intrinsicValue());
        values.push_back(e.drumBus->gain.intrinsicValue());
        for (wa::GainNode* send : e.drums->sends) values.push_back(send->gain.intrinsicValue());
        return values;
    };
    before = gains();
    f.bridge.automate(static_cast<AutomationTarget>(5), 0, AutomationKind::SetNow, 0.9, 0.0, 0.0);
    f.bridge.automate(static_cast<AutomationTarget>(-1), 0, AutomationKind::SetNow, 0.9, 0.0, 0.0);
    f.bridge.automate(InstrumentMaster, 0, static_cast<AutomationKind>(5), 0.9, 0.0, 0.0);
    f.bridge.automate(DrumSend, 11, AutomationKind::SetNow, 0.9, 0.0, 0.0);
    EXPECT_EQ(gains(), before);
}

TEST(EngineBridge, AutomationKindsScheduleOnTheGain) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 4>> calls;  // kind, value, time, time constant
        float expected;                            // master gain after 0.1 s
    };
    const Case cases[] = {
        {"set now", {{0, 0.5, 0, 0}}, 0.5f},
        {"value at time", {{1, 0.25, 0.05, 0}}, 0.25f},
        {"target", {{2, 0.0, 0.0, 0.005}}, 0.0f},
        {"linear ramp", {{1, 1.0, 0.0, 0}, {3, 0.5, 0.05, 0}}, 0.5f},
        {"cancel", {{1, 0.25, 0.05, 0}, {4, 0.0, 0.0, 0}}, 1.0f},
    };
    for (const Case& c : cases) {
        Fixture f;
        for (const auto& call : c.calls) {
            f.bridge.automate(AutomationTarget::InstrumentMaster, 0, static_cast<AutomationKind>(call[0]), call[1],
                              call[2], call[3]);
        }
        test::renderEngine(*f.engine, test::quantaFor(0.1, kSampleRate));
        EXPECT_NEAR(f.engine->instrumentMaster->gain.intrinsicValue(), c.expected, 1e-4) << c.name;
    }
}

TEST(EngineBridge, EchoSettingsCopyTheTempoFirst) {
    double tempo = 90.0;
    Fixture f;
    f.bridge.tempoSource = &tempo;
    struct Case {
        EchoSetting setting;
        double value;
    };
    using enum EchoSetting;
    for (const Case c : {Case{Div, 4}, Case{Fb, 0.6}, Case{Tone, 0.1}, Case{Wow, 0.9}, Case{Wet, 0.7}, Case{Resync, 0},
                         Case{Reapply, 0}, Case{static_cast<EchoSetting>(7), 0}}) {
        tempo += 1.0;
        f.bridge.setEcho(c.setting, c.value);
        EXPECT_EQ(f.engine->tempo, tempo) << "setting " << static_cast<int>(c.setting);
    }
    const mix::EchoEffect& echo = *f.engine->echo;
    EXPECT_EQ(echo.division(), 4);
    EXPECT_EQ(echo.feedback(), 0.6);
    EXPECT_EQ(echo.tone(), 0.1);
    EXPECT_EQ(echo.wow(), 0.9);
    EXPECT_EQ(echo.wet(), 0.7);
}

TEST(EngineBridge, DrumRecordsAreCopiedIntoTheDrumMachine) {
    Fixture f;
    const DrumLaneMix mix{0.7, -2.0, 0.3, 0.8, 0.4};
    DrumVoice voice;
    voice.engine = mix::DrumEngine::Fm;
    voice.algo = 3;
    voice.fmAmt = 0.9;
    f.bridge.setDrumLane(6, mix);
    f.bridge.setDrumVoice(6, voice);
    f.bridge.setDrumChip({true, 0.2, 0.5, 0.75});
    const mix::DrumSynth& drums = *f.engine->drums;
    EXPECT_EQ(drums.laneMix[6].level, 0.7);
    EXPECT_EQ(drums.laneMix[6].tune, -2.0);
    EXPECT_EQ(drums.laneMix[6].send, 0.4);
    EXPECT_EQ(drums.voice[6].engine, mix::DrumEngine::Fm);
    EXPECT_EQ(drums.voice[6].algo, 3);
    EXPECT_EQ(drums.voice[6].fmAmt, 0.9);
    EXPECT_TRUE(drums.chipSettings().on);
    EXPECT_EQ(drums.chipSettings().rate, 0.75);
}

TEST(EngineBridge, UpdateHandsTheTempoToTheEngineAndEverySlotHost) {
    double tempo = 97.5;
    Fixture f;
    f.bridge.tempoSource = &tempo;
    f.bridge.update(0.05);
    EXPECT_EQ(f.engine->tempo, 97.5);
    for (int slot = 0; slot < 4; ++slot) EXPECT_EQ(f.bridge.slotSynth(slot)->tempo.load(), 97.5);
}

TEST(EngineBridge, TimesFollowTheGraphClock) {
    Fixture f;
    test::renderEngine(*f.engine, 3);
    EXPECT_DOUBLE_EQ(f.bridge.currentTime(), 384.0 / kSampleRate);
    f.bridge.sendEvent(2, {synths::SlotEventType::PitchBend, 0, 0.5, 0.0});
    EXPECT_EQ(f.bridge.lastEventTime(2), 384.0 / kSampleRate);
    EXPECT_EQ(f.bridge.lastEventTime(1), 0.0);
    EXPECT_EQ(f.bridge.slotSynth(4), nullptr);
    EXPECT_EQ(f.bridge.slotSynth(-1), nullptr);
    // How late the device plays what the engine renders, as its host set it.
    EXPECT_EQ(f.bridge.outputLatency(), 0.0);
    f.engine->setOutputLatency(0.01);
    EXPECT_EQ(f.bridge.outputLatency(), 0.01);
}

TEST(EngineBridge, SetEngineBindsFourNewHostsToTheNewEngine) {
    Fixture f;
    std::vector<synths::SlotSynth*> oldHosts;
    for (int slot = 0; slot < 4; ++slot) oldHosts.push_back(f.bridge.slotSynth(slot));
    std::weak_ptr<AudioEngine> oldEngine = f.engine;
    auto newEngine = std::make_shared<AudioEngine>(44100.0, 120.0);
    f.engine.reset();
    f.bridge.setEngine(newEngine);

    EXPECT_TRUE(oldEngine.expired()) << "the bridge held the last owner";
    EXPECT_EQ(f.bridge.engine(), newEngine);
    EXPECT_EQ(f.bridge.sampleRate(), 44100.0);
    for (int slot = 0; slot < 4; ++slot) {
        synths::SlotSynth* host = f.bridge.slotSynth(slot);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->sampleRate(), 44100.0);
        EXPECT_NE(newEngine->slots[slot].source, nullptr);
    }
    f.bridge.sendEvent(0, noteOn(60, 0.0));
    EXPECT_GT(test::signal::peak(test::renderEngine(*newEngine, 40).left), 0.0f);
}

TEST(EngineBridge, SetEngineBindsTheNewHostsBeforeItSwapsThePointer) {
    Fixture f;
    const auto newEngine = std::make_shared<AudioEngine>(44100.0, 120.0);
    // Binding needs the new engine's graph mutex: while it is held here, the
    // bridge must still hand out the old engine.
    std::unique_lock<std::mutex> graphLock(newEngine->graph.mutex());
    std::atomic<bool> returned{false};
    std::thread replacing([&] {
        f.bridge.setEngine(newEngine);
        returned.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned.load());
    EXPECT_EQ(f.bridge.engine(), f.engine) << "swapped before the hosts were bound";
    graphLock.unlock();
    replacing.join();
    EXPECT_EQ(f.bridge.engine(), newEngine);
    for (int slot = 0; slot < 4; ++slot) EXPECT_NE(newEngine->slots[slot].source, nullptr);
}

// Every engine kind plays in parallel chains: slots 0..3 on bobby, millie,
// brown and bobby, with the slot reverb on two of them and chip mode on one.
void varySlotHosts(EngineBridge& bridge) {
    const int engineCount = static_cast<int>(synths::engineIds().size());
    for (int slot = 0; slot < 4; ++slot) {
        synths::SlotSynth* host = bridge.slotSynth(slot);
        host->selectEngine(slot % engineCount);
        if (slot % 2 == 1) host->setReverb({true, 0.6, 0.4, 0.25});
    }
    synths::ChipSettings chip;
    chip.on = true;
    chip.arp = 1;
    bridge.slotSynth(3)->setChip(chip);
}

TEST(EngineBridge, RenderingWithPoolWorkersAllocatesNothing) {
    // Everything sounding at once, while the control side keeps sending
    // events, hits, automation and slot switches between the quanta: the
    // pre-render picks up each change, and no quantum may touch the heap.
    for (int engineIndex = 0; engineIndex < static_cast<int>(synths::engineIds().size()); ++engineIndex) {
        SCOPED_TRACE(synths::engineIds()[engineIndex]);
        Fixture f;
        mix::RenderPool pool;
        test::PoolWorkers workers(pool);
        workers.start(3);
        for (int slot = 0; slot < 4; ++slot) {
            synths::SlotSynth* host = f.bridge.slotSynth(slot);
            host->selectEngine(engineIndex);
            host->setReverb({true, 0.6, 0.4, 0.25});
            for (int interval : {0, 4, 7, 11}) f.bridge.sendEvent(slot, noteOn(40 + 7 * slot + interval, 0.01));
        }
        synths::ChipSettings chip;
        chip.on = true;
        chip.arp = 1;
        f.bridge.slotSynth(3)->setChip(chip);

        float left[wa::kQuantumFrames];
        float right[wa::kQuantumFrames];
        f.engine->render(left, right, &pool);
        long allocations = 0;
        for (int q = 0; q < 600; ++q) {
            if (q % 40 == 0) {
                const double now = f.bridge.currentTime();
                for (int lane = 0; lane < mix::kDrumLanes; ++lane) f.bridge.triggerDrum(lane, now + 0.005, 0.9);
                f.bridge.sendEvent(q % 4, noteOn(60, now + 0.003));
                f.bridge.automate(AutomationTarget::SlotBus, q % 4, AutomationKind::SetTargetAtTime, 0.5, now, 0.01);
                f.bridge.setSlotActive(q % 4, (q / 40) % 2 == 0);
                f.bridge.update(now);
            }
            test::CountAllocations counter;
            f.engine->render(left, right, &pool);
            allocations += counter.count();
        }
        EXPECT_EQ(allocations, 0);
        EXPECT_GT(test::signal::peak(std::vector<float>(left, left + wa::kQuantumFrames)), 0.0f);
    }
}

// The quantum that takes a ring full of notes starting and ending inside one
// step (one step of a pattern at the note bound), drains it into pending and
// puts it in order without touching the heap; so does the one in which the
// first of them come due.
TEST(EngineBridge, DrainingAFullRingAllocatesNothing) {
    Fixture f;
    float left[wa::kQuantumFrames];
    float right[wa::kQuantumFrames];
    f.engine->render(left, right, nullptr);
    const double start = f.bridge.currentTime() + 0.03;
    constexpr int kEvents = synths::kMostEventsPerPass;
    for (int k = 0; k < kEvents; ++k) {
        const double on = start + (k / 2 + 1.0) / (kEvents / 2 + 1.0) * 0.125;
        f.bridge.sendEvent(0, k % 2 == 0
                                  ? noteOn(30 + (k / 2) % 64, on)
                                  : SlotEvent{synths::SlotEventType::NoteOff, 30 + (k / 2) % 64, 0.0, on + 0.121});
    }
    long allocations = 0;
    for (int q = 0; q < 20; ++q) {
        test::CountAllocations counter;
        f.engine->render(left, right, nullptr);
        allocations += counter.count();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(f.bridge.takeDroppedEvents(), 0u);
}

// The audio thread renders whatever engine its host holds, with pool workers,
// while the control side sends (now and then more than a ring holds),
// automates, switches slots, changes the sound and the drums and swaps
// engines, and the timing monitor takes the count of dropped events; run
// under ThreadSanitizer by `make test-tsan`.
TEST(EngineBridgeStress, ControlCallsWhileTheAudioThreadRenders) {
    std::atomic<std::shared_ptr<AudioEngine>> hostEngine{std::make_shared<AudioEngine>(kSampleRate, 120.0)};
    EngineBridge bridge(hostEngine.load());
    bridge.onSlotWake = [&](int slot) { bridge.setSlotActive(slot, true); };
    varySlotHosts(bridge);
    mix::RenderPool pool;
    test::PoolWorkers workers(pool);
    workers.start(3);

    std::atomic<bool> running{true};
    std::atomic<int> quanta{0};
    std::thread audio([&] {
        float left[wa::kQuantumFrames];
        float right[wa::kQuantumFrames];
        while (running.load()) {
            const std::shared_ptr<AudioEngine> engine = hostEngine.load();
            engine->render(left, right, &pool);
            quanta.fetch_add(1);
        }
    });
    std::atomic<std::uint64_t> dropped{0};
    std::thread monitor([&] {
        while (running.load()) {
            dropped.fetch_add(bridge.takeDroppedEvents());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    for (int step = 0; step < 120; ++step) {
        const int slot = step % 4;
        const double now = bridge.currentTime();
        bridge.sendEvent(slot, noteOn(48 + step % 24, now + 0.01));
        bridge.sendEvent(slot, {synths::SlotEventType::NoteOff, 48 + step % 24, 0.0, now + 0.05});
        bridge.triggerDrum(step % mix::kDrumLanes, now + 0.01, 0.9);
        bridge.automate(AutomationTarget::SlotBus, slot, AutomationKind::SetTargetAtTime, 0.5 + 0.1 * (step % 5), now,
                        0.01);
        if (step % 7 == 0) bridge.setSlotActive((slot + 1) % 4, false);
        if (step % 25 == 0) bridge.setEcho(static_cast<EchoSetting>(step % 5), 0.4);
        if (step % 10 == 0) bridge.update(step * 0.05);
        if (step % 30 == 29) {
            // More than the ring and the pending list hold together, none due yet.
            constexpr int kFlood =
                static_cast<int>(synths::PendingEvents::kCapacity) + synths::SlotEventRing::kCapacity;
            for (int i = 0; i < kFlood; ++i) bridge.sendEvent(slot, noteOn(1, now + 1.0));
            bridge.sendEvent(slot, {synths::SlotEventType::NoteOff, 1, 0.0, now + 1.1});
        }
        if (step % 15 == 0) {
            bridge.setDrumLane(step % mix::kDrumLanes, {0.8, 1.0, 0.6, 0.5, 0.5});
            bridge.setDrumChip({step % 30 == 0, 0.5, 0.5, 0.5});
        }
        if (step % 40 == 39) {
            auto next = std::make_shared<AudioEngine>(kSampleRate, 120.0);
            bridge.setEngine(next);
            hostEngine.store(next);
            varySlotHosts(bridge);
        }
        const int target = quanta.load() + 2;
        while (quanta.load() < target) std::this_thread::yield();
    }
    running.store(false);
    audio.join();
    monitor.join();
    EXPECT_GE(quanta.load(), 240);
    EXPECT_GT(dropped.load() + bridge.takeDroppedEvents(), 0u) << "a flood fuller than the ring dropped nothing";
}

}  // namespace
}  // namespace lr8::app
