#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "app/audio/engine_host.h"
#include "app/audio/null_audio_device.h"
#include "session/runtime/runtime_host.h"
#include "wa/gain_node.h"

// The warm-up renders the engine the device will play, with the instruments
// the start-up bound and loaded into it, at the device's rate, even while
// the sequencer's clock is sending to the graph.

namespace lr8::app {
namespace {

constexpr int kLeadSlot = 0;  // the active slot of a new session
constexpr int kNote = 60;
constexpr double kVelocity = 100;
// A pass of the clock that holds the graph longer than a warm-up lasts.
constexpr auto kClockHold = std::chrono::milliseconds(200);

TEST(EngineWarmUp, RendersTheBoundInstrumentsOfTheEngineTheDevicePlaysAtEitherRate) {
    for (const double rate : {44100.0, 48000.0}) {
        SCOPED_TRACE(rate);
        int handedOver = 0;
        EngineHost host([&handedOver](std::function<void()>) { ++handedOver; });
        // Opened, not started: no callback renders before the warm-up.
        NullAudioDevice device("test", "test", nullptr);
        juce::BigInteger outputs;
        outputs.setRange(0, 2, true);
        device.open({}, outputs, rate, NullAudioDevice::kDefaultBlock);

        // The program's start: the engine at the device's rate, the runtime
        // host bound to it with the work loaded, a key held down.
        host.matchDeviceRate(device.getCurrentSampleRate());
        const std::shared_ptr<mix::AudioEngine> engine = host.currentEngine();
        RuntimeHost core(engine, "", nullptr);
        core.start();
        std::atomic<bool> clockHoldsTheGraph{false};
        {
            const std::lock_guard<ModelLock> model(core.app->lock);
            core.app->noteOn(kNote, kVelocity);
            // Run by the clock's thread, which this wakes.
            core.timers.setTimeout(
                [&] {
                    const std::lock_guard<std::mutex> graph(engine->graph.mutex());
                    clockHoldsTheGraph.store(true);
                    std::this_thread::sleep_for(kClockHold);
                },
                0);
        }
        while (!clockHoldsTheGraph.load()) std::this_thread::yield();

        host.audioDeviceAboutToStart(&device);
        EXPECT_EQ(host.currentEngine(), engine) << "the device plays another engine than the one bound";
        EXPECT_EQ(handedOver, 0);
        EXPECT_GE(engine->slots[kLeadSlot].out->lastNonSilentTime(), 0.0) << "the warm-up did not play the slot";
        host.audioDeviceStopped();
        core.stopTimerThread();
    }
}

}  // namespace
}  // namespace lr8::app
