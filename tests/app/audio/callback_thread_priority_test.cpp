#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <iostream>
#include <memory>
#include <thread>

#include "app/audio/audio_device_setup.h"
#include "app/audio/engine_host.h"
#include "session/thread_priorities.h"

namespace lr8::app {
namespace {

struct ThreadScheduling {
    int policy = -1;
    int priority = -1;
};

ThreadScheduling schedulingOfCaller() {
    ThreadScheduling s;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &s.policy, &param);
    s.priority = param.sched_priority;
    return s;
}

// An engine that keeps the scheduling of the thread it renders on.
struct SchedulingProbeEngine {
    SchedulingProbeEngine(double sampleRate, double) : rate(sampleRate) {}
    double sampleRate() const { return rate; }
    void render(float* left, float* right, mix::RenderPool*) {
        std::fill_n(left, RenderFifo::kQuantum, 0.0f);
        std::fill_n(right, RenderFifo::kQuantum, 0.0f);
        const ThreadScheduling now = schedulingOfCaller();
        policy.store(now.policy);
        priority.store(now.priority);
        quanta.fetch_add(1);
    }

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
            startedAs = schedulingOfCaller();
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
    ThreadScheduling startedAs;
};

bool deviceThreadsMayBeRaised() {
    return std::async(std::launch::async,
                      [] {
                          sched_param param{};
                          param.sched_priority = thread_priority::kAudioCallback;
                          return pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0;
                      })
        .get();
}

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
    if (!deviceThreadsMayBeRaised()) GTEST_SKIP() << "the system refuses real-time scheduling";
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
        EXPECT_EQ(host.takePriorityRefusal(), "");
    }
}

}  // namespace
}  // namespace lr8::app
