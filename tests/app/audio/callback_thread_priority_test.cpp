#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/audio/audio_device_setup.h"
#include "app/audio/engine_host.h"
#include "app/audio/null_audio_device.h"
#include "app/timing/timing_monitor.h"
#include "session/runtime/priority_notice.h"
#include "session/runtime/realtime_grant.h"
#include "session/runtime/runtime_host.h"
#include "session/runtime/thread_priorities.h"
#include "support/thread_scheduling.h"

namespace lr8::app {
namespace {

using test::kOrdinary;
using test::Scheduling;
using test::schedulingOf;

// An engine that keeps the scheduling of the thread it renders on.
struct SchedulingProbeEngine {
    SchedulingProbeEngine(double sampleRate, double) : rate(sampleRate) {}
    double sampleRate() const { return rate; }
    void setOutputLatency(double) {}
    void render(float* left, float* right, mix::RenderPool*) {
        std::fill_n(left, RenderFifo::kQuantum, 0.0f);
        std::fill_n(right, RenderFifo::kQuantum, 0.0f);
        const Scheduling now = schedulingOf();
        policy.store(now.policy);
        priority.store(now.priority);
        quanta.fetch_add(1);
    }
    void renderWaiting(float* left, float* right, mix::RenderPool* pool) { render(left, right, pool); }

    double rate;
    std::atomic<int> policy{-1}, priority{-1}, quanta{0};
};

using ProbeHost = BasicEngineHost<SchedulingProbeEngine>;

// Stands between the device and the host and keeps the scheduling of the
// device's thread as the device started it, before the host's first callback.
struct FirstCallbackProbe : juce::AudioIODeviceCallback {
    explicit FirstCallbackProbe(juce::AudioIODeviceCallback& callbackHost) : host(callbackHost) {}
    void audioDeviceIOCallbackWithContext(const float* const* in, int numIn, float* const* out, int numOut, int frames,
                                          const juce::AudioIODeviceCallbackContext& context) override {
        if (!seen.load()) {
            startedAs = schedulingOf();
            seen.store(true);
        }
        host.audioDeviceIOCallbackWithContext(in, numIn, out, numOut, frames, context);
        callbacks.fetch_add(1);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice* device) override { host.audioDeviceAboutToStart(device); }
    void audioDeviceStopped() override { host.audioDeviceStopped(); }

    juce::AudioIODeviceCallback& host;
    std::atomic<bool> seen{false};
    std::atomic<int> callbacks{0};
    Scheduling startedAs;
};

// JUCE's ALSA type on the default device of a test-local ALSA configuration
// whose default is a null PCM (which calls back as fast as it can).
void openAlsaNullPcm(juce::AudioDeviceManager& devices) {
    const juce::File config = juce::File::createTempFile(".conf");
    (void)config.replaceWithText("</usr/share/alsa/alsa.conf>\npcm.!default { type null }\n");
    setenv("ALSA_CONFIG_PATH", config.getFullPathName().toRawUTF8(), 1);
    devices.setCurrentAudioDeviceType("ALSA", false);
    (void)devices.initialiseWithDefaultDevices(0, 2);
    unsetenv("ALSA_CONFIG_PATH");
    config.deleteFile();
}

void openOrdinaryNullOutput(juce::AudioDeviceManager& devices) {
    NullAudioRequest request;
    request.chosen = true;
    request.ordinaryThread = true;
    openAudioDevice(devices, request);
}

TEST(CallbackThreadPriority, ADeviceThreadStartedOrdinaryCallsTheEngineBackAboveTheHelpers) {
    if (!test::everyRealtimePriorityGrantedHere()) GTEST_SKIP() << "the system refuses real-time scheduling";
    struct Case {
        const char* name;
        const char* typeName;
        std::function<void(juce::AudioDeviceManager&)> open;
        bool needsAlsa;
    };
    const Case cases[] = {
        {"JUCE's ALSA type on an ALSA null PCM", "ALSA", openAlsaNullPcm, true},
        {"the null output started as JUCE's ALSA type starts its thread", "Null output", openOrdinaryNullOutput, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        juce::AudioDeviceManager devices;
        c.open(devices);
        juce::AudioIODevice* device = devices.getCurrentAudioDevice();
        if (device == nullptr || device->getTypeName() != c.typeName) {
            // Without ALSA's configuration files the ALSA row cannot run; the
            // null output's row starts its thread the same way.
            if (c.needsAlsa) {
                std::cout << "[   INFO   ] " << c.name << ": did not open here" << std::endl;
            } else {
                ADD_FAILURE() << "not opened: " << (device ? device->getTypeName() : juce::String("no device"));
            }
            continue;
        }
        ProbeHost host([](std::function<void()>) {});
        FirstCallbackProbe probe(host);
        devices.addAudioCallback(&probe);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (probe.callbacks.load() < 4 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        devices.removeAudioCallback(&probe);
        devices.closeAudioDevice();

        ASSERT_TRUE(probe.seen.load());
        EXPECT_EQ(probe.startedAs.policy, SCHED_OTHER) << "the device's thread starts as an ordinary thread";
        ASSERT_GE(probe.callbacks.load(), 4);
        const SchedulingProbeEngine& engine = *host.currentEngine();
        EXPECT_TRUE(engine.policy.load() == SCHED_RR || engine.policy.load() == SCHED_FIFO) << engine.policy.load();
        EXPECT_EQ(engine.priority.load(), thread_priority::kAudioCallback);
        EXPECT_GT(engine.priority.load(), thread_priority::kChainHelper);
        PrioritiesGot got;
        host.fillPrioritiesGot(got);
        EXPECT_EQ(got.audioCallback, thread_priority::kAudioCallback);
        EXPECT_EQ(got.callbackRefusal, 0);
    }
}

// Where the system grants real-time priorities only up to some level (a
// user's rtprio allowance), the program's threads keep their order: the
// callback on top, the chain helpers below it, the sequencer's clock and the
// model lock's holders below them; a place left no room stays ordinary, and
// so does every thread with no place (the timing monitor, the MIDI inputs
// outside the lock).

// The scheduling of every thread of this process with that name.
std::vector<Scheduling> threadsNamed(const std::string& name) {
    std::vector<Scheduling> found;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string threadName;
        std::getline(comm, threadName);
        if (threadName == name) found.push_back(schedulingOf(std::stoi(task.path().filename().string())));
    }
    return found;
}

// What each thread runs at, read from inside it: the callback in the
// engine it renders, the helpers from the system, the sequencer's clock in a
// timer it runs, a holder of the model lock in a hold, a MIDI input thread
// in the message it hands over (under the lock) and after it, the timing
// monitor in its collection; and what timing.log would say of them.
struct Observed {
    Scheduling callback, timer, holder, midiHolding, midiAfter, monitor;
    std::vector<Scheduling> helpers;
    std::string said;
};

// The program's start-up with one grant: the runtime host and its clock
// first, `between` the two, then the engine host on a device whose thread
// starts ordinary, as JUCE's ALSA type starts a sound card's. The timing
// monitor's thread is watched when asked (its first collection comes after a
// second).
Observed observeStartUp(
    const RealtimeGrant& grant, const std::function<void()>& between = [] {}, bool watchMonitor = false) {
    Observed seen;
    RuntimeHost core(std::make_shared<mix::AudioEngine>(48000.0, 120.0), "", nullptr, grant);
    BasicEngineHost<SchedulingProbeEngine> host([](std::function<void()>) {}, grant);
    PriorityNotice notice(grant, [&] {
        PrioritiesGot got;
        host.fillPrioritiesGot(got);
        core.fillPrioritiesGot(got);
        return got;
    });
    std::promise<Scheduling> monitored;
    std::atomic<bool> monitorSeen{false};
    TimingMonitor monitor(juce::File(), [&] {
        if (!monitorSeen.exchange(true)) monitored.set_value(schedulingOf());
        return std::optional<TimingFigures>();
    });
    if (watchMonitor) monitor.start();
    core.start();
    std::promise<Scheduling> timer;
    {
        const std::lock_guard<ModelLock> model(core.app->lock);
        core.timers.setTimeout([&timer] { timer.set_value(schedulingOf()); }, 0);
    }
    seen.timer = timer.get_future().get();
    between();

    NullAudioDevice device("test", "test", nullptr, true);
    juce::BigInteger outputs;
    outputs.setRange(0, 2, true);
    device.open({}, outputs, 48000.0, 480);
    device.start(&host);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const SchedulingProbeEngine& engine = *host.currentEngine();
    // Past its warm-up, which renders on this thread, to the device's own callbacks.
    while (engine.quanta.load() < BasicEngineHost<SchedulingProbeEngine>::kWarmUpQuanta + 8 &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    seen.callback = {engine.policy.load(), engine.priority.load()};
    // A helper the system refused returns at once, but its thread can stay
    // listed a while after it was stopped on a loaded machine: read the
    // helpers once only those of this start are left.
    seen.helpers = threadsNamed("Lyrane chains");
    while (seen.helpers.size() != static_cast<std::size_t>(host.runningChainHelpers()) &&
           std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        seen.helpers = threadsNamed("Lyrane chains");
    }

    seen.holder = std::async(std::launch::async, [&core] {
                      const std::lock_guard<ModelLock> model(core.app->lock);
                      return schedulingOf();
                  }).get();
    host.onMidi = [&](const std::uint8_t*, int) {
        const std::lock_guard<ModelLock> model(core.app->lock);
        seen.midiHolding = schedulingOf();
    };
    std::thread midiInput([&] {
        const std::uint8_t noteOn[] = {0x90, 60, 100};
        host.injectMidi(noteOn, 3);
        seen.midiAfter = schedulingOf();
    });
    midiInput.join();
    if (watchMonitor) seen.monitor = monitored.get_future().get();
    monitor.stop();
    seen.said = notice.take();
    device.close();
    return seen;
}

struct Row {
    int allowance;
    Scheduling callback;
    Scheduling helpers;  // kOrdinary: none starts
    Scheduling timer;    // and the model lock's holders, the MIDI inputs among them
};

TEST(GrantedPriorities, EachAllowanceKeepsTheCallbackAboveTheHelpersAboveTheClock) {
    if (!test::everyRealtimePriorityGrantedHere()) GTEST_SKIP() << "the system refuses real-time scheduling";
    const Row rows[] = {
        {0, kOrdinary, kOrdinary, kOrdinary},
        {1, {SCHED_RR, 1}, kOrdinary, kOrdinary},
        {2, {SCHED_RR, 2}, {SCHED_RR, 1}, kOrdinary},
        {11, {SCHED_RR, 11}, {SCHED_RR, 10}, {SCHED_FIFO, 9}},
        {50, {SCHED_RR, 50}, {SCHED_RR, 49}, {SCHED_FIFO, 10}},
        {51, {SCHED_RR, 51}, {SCHED_RR, 50}, {SCHED_FIFO, 10}},
        {60, {SCHED_RR, 60}, {SCHED_RR, 50}, {SCHED_FIFO, 10}},
        {79, {SCHED_RR, 79}, {SCHED_RR, 50}, {SCHED_FIFO, 10}},
        {95, {SCHED_RR, 79}, {SCHED_RR, 50}, {SCHED_FIFO, 10}},
        {99, {SCHED_RR, 79}, {SCHED_RR, 50}, {SCHED_FIFO, 10}},
    };
    const std::size_t helpersHere = static_cast<std::size_t>(chainHelpersFor(usableLogicalCpus()));
    for (const Row& row : rows) {
        SCOPED_TRACE("allowance " + std::to_string(row.allowance));
        test::realtimeAllowance.store(row.allowance);
        const Observed seen = observeStartUp(probeRealtimeGrant(test::grantUpToTheAllowance));
        EXPECT_EQ(seen.callback, row.callback);
        EXPECT_EQ(seen.helpers.size(), row.helpers == kOrdinary ? 0 : helpersHere);
        for (const Scheduling& helper : seen.helpers) EXPECT_EQ(helper, row.helpers);
        EXPECT_EQ(seen.timer, row.timer);
        EXPECT_EQ(seen.holder, row.timer);
        EXPECT_EQ(seen.midiHolding, row.timer);
        EXPECT_EQ(seen.midiAfter, kOrdinary);
        // Said where the callback is short of its place, naming what it got.
        if (row.callback.priority < thread_priority::kAudioCallback) {
            EXPECT_NE(
                seen.said.find(row.allowance == 0 ? "not granted" : "calls back at " + std::to_string(row.allowance)),
                std::string::npos)
                << seen.said;
        } else {
            EXPECT_EQ(seen.said, "");
        }
    }
}

// The allowance is asked once, before any thread is raised, and every place
// takes its priority from that one answer, whatever the system would answer
// a second reader. Where the system then grants more, no place takes more
// than its share of the answer; where it then refuses, the refused places
// run ordinary. Either way timing.log says what every thread got. (Asked by
// the runtime host and the engine host each, an allowance of 5 for the one
// and 99 for the other put the clock at 3 under a full grant that said
// nothing; 99 and then 5 put the clock at FIFO 10 above the helpers at 4.)
TEST(GrantedPriorities, AnAllowanceThatChangesAfterTheProbeChangesNoPlace) {
    if (!test::everyRealtimePriorityGrantedHere()) GTEST_SKIP() << "the system refuses real-time scheduling";
    const std::size_t helpersHere = static_cast<std::size_t>(chainHelpersFor(usableLogicalCpus()));
    {
        SCOPED_TRACE("5 when asked, 99 from the clock's start on");
        test::realtimeAllowance.store(5);
        const RealtimeGrant grant = probeRealtimeGrant(test::grantUpToTheAllowance);
        test::realtimeAllowance.store(99);
        const Observed seen = observeStartUp(
            grant, [] {}, true);
        EXPECT_EQ(seen.timer, (Scheduling{SCHED_FIFO, 3}));
        EXPECT_EQ(seen.holder, (Scheduling{SCHED_FIFO, 3}));
        EXPECT_EQ(seen.callback, (Scheduling{SCHED_RR, 5}));
        EXPECT_EQ(seen.helpers.size(), helpersHere);
        for (const Scheduling& helper : seen.helpers) EXPECT_EQ(helper, (Scheduling{SCHED_RR, 4}));
        EXPECT_EQ(seen.midiHolding, (Scheduling{SCHED_FIFO, 3}));
        EXPECT_EQ(seen.midiAfter, kOrdinary);
        EXPECT_EQ(seen.monitor, kOrdinary);
        for (const std::string part :
             {"granted up to 5 here", "calls back at 5", "clock runs at 3", "run at 3 while they hold it"})
            EXPECT_NE(seen.said.find(part), std::string::npos) << seen.said;
    }
    {
        SCOPED_TRACE("99 when asked and for the clock, 5 from the device's start on");
        test::realtimeAllowance.store(99);
        const RealtimeGrant grant = probeRealtimeGrant(test::grantUpToTheAllowance);
        const Observed seen = observeStartUp(
            grant, [] { test::realtimeAllowance.store(5); }, true);
        EXPECT_EQ(seen.timer, (Scheduling{SCHED_FIFO, 10}));
        EXPECT_EQ(seen.callback, kOrdinary) << "refused 79, it calls back as the device started it";
        EXPECT_TRUE(seen.helpers.empty()) << "refused 50, no helper starts below the callback";
        EXPECT_EQ(seen.monitor, kOrdinary);
        for (const std::string part : {"could not be raised to 79", "calls back as an ordinary thread",
                                       "no chain helper starts, refused 50", "clock runs at 10"})
            EXPECT_NE(seen.said.find(part), std::string::npos) << seen.said;
    }
}

}  // namespace
}  // namespace lr8::app
