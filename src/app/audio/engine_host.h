#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include "app/audio/engine_host_core.h"
#include "mix/audio_engine.h"
#include "synths/slot/note_stage_probe.h"

namespace lr8::app {

// Runs a function on the message thread later (JUCE's asynchronous call).
void postToMessageThread(std::function<void()> function);

// Sits between the audio device and the engine: owns the current engine,
// renders it in quanta through the FIFO and makes a new engine when the
// device starts at another sample rate. The new engine reaches the rest of
// the program through onEngine on the message thread.
//
// Engine is lr8::mix::AudioEngine in the program; tests use small fakes with
// the same members: a (sample rate, tempo) constructor, sampleRate(),
// setOutputLatency(seconds), render(left, right, pool) and
// renderWaiting(left, right, pool).
template <class Engine>
class BasicEngineHost : public EngineHostCore {
public:
    using EnginePtr = std::shared_ptr<Engine>;
    using Post = std::function<void(std::function<void()>)>;
    static constexpr double kTempo = 120.0;
    // Quanta a new engine renders before its device's first callback.
    static constexpr int kWarmUpQuanta = 16;

    explicit BasicEngineHost(Post poster = postToMessageThread, RealtimeGrant grant = {})
        : EngineHostCore(grant), post(std::move(poster)) {
        engine.store(std::make_shared<Engine>(kFirstSampleRate, kTempo));
    }
    ~BasicEngineHost() override { stopChainHelpers(); }

    // Any thread: a copy of the current engine pointer.
    EnginePtr currentEngine() const { return engine.load(); }

    // Message thread, once the device is open and before the engine is handed
    // to anyone: the engine is made at the device's rate from the start, so
    // that the instruments bound to it and the work restored into it are
    // what the device plays and what the warm-up warms. A rate that is not a
    // positive number keeps the engine.
    void matchDeviceRate(double sampleRate) {
        const EnginePtr current = engine.load();
        if (!(sampleRate > 0.0) || (current && current->sampleRate() == sampleRate)) return;
        engine.store(std::make_shared<Engine>(sampleRate, kTempo));
    }

    // Message thread: each new engine; set before the device starts.
    std::function<void(EnginePtr)> onEngine;

    void audioDeviceIOCallbackWithContext(const float* const*, int, float* const* outputs, int numOutputs, int frames,
                                          const juce::AudioIODeviceCallbackContext&) override {
        // Stamped first: from here the device waits on this callback, a
        // raise of its thread included, and the timing monitor can tell a
        // callback held from a device that does not call back.
        const std::int64_t start = juce::Time::getHighResolutionTicks();
        noteCallbackStart(start);
        callbackPriority.onCallback();
        synths::NoteStageProbe::global().blockStarted();
        const EnginePtr current = engine.load();
        const double sampleRate = current ? current->sampleRate() : 0.0;
        noteGapBefore(start, frames, sampleRate);
        if (!current || numOutputs < 1) {
            clearOutputs(outputs, numOutputs, frames);
            noteCallbackEnd(start, frames, sampleRate);
            return;
        }
        Engine* quantumSource = current.get();
        renderBlock(start, outputs, numOutputs, frames, quantumSource->sampleRate(),
                    [this, quantumSource](float* left, float* right) { quantumSource->render(left, right, &pool); });
    }

    void audioDeviceAboutToStart(juce::AudioIODevice* device) override {
        const double rate = device->getCurrentSampleRate();
        const EnginePtr current = engine.load();
        // A NaN rate counts as different, so it is never kept.
        if (!current || !(current->sampleRate() == rate)) {
            auto fresh = std::make_shared<Engine>(rate, kTempo);
            engine.store(fresh);
            std::weak_ptr<int> hostAlive = alive;
            post([this, hostAlive, fresh] {
                if (!hostAlive.expired() && onEngine) onEngine(fresh);
            });
        }
        // The session finds the moment a sound was heard with it.
        const int latency = device->getOutputLatencyInSamples();
        engine.load()->setOutputLatency(rate > 0.0 && latency > 0 ? latency / rate : 0.0);
        // Before the chain helpers start, so the pool runs it here.
        warmUp(engine.load());
        prepareForDevice(device, rate);
    }

private:
    // The first quanta an engine renders do one-time work (memory touched
    // for the first time, tables made on first use) that made the first
    // callbacks overrun. Done here, on the thread that opens the device
    // before the device calls back, once per engine; the output is dropped.
    // Nothing plays in an engine that never rendered, so the time this
    // advances is silence. Each quantum waits for the graph, so a change in
    // progress (the sequencer's clock sending the restored work) is warmed
    // too instead of leaving the warm-up the empty graph.
    void warmUp(const EnginePtr& current) {
        if (!current || warmedUp.lock() == current) return;
        warmedUp = current;
        std::array<float, RenderFifo::kQuantum> left{};
        std::array<float, RenderFifo::kQuantum> right{};
        for (int i = 0; i < kWarmUpQuanta; ++i) current->renderWaiting(left.data(), right.data(), &pool);
    }

    Post post;
    std::atomic<EnginePtr> engine;
    // Device-opening thread only.
    std::weak_ptr<Engine> warmedUp;
    // Lets a posted hand-over that arrives after the host is gone do nothing.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

extern template class BasicEngineHost<mix::AudioEngine>;
using EngineHost = BasicEngineHost<mix::AudioEngine>;

}  // namespace lr8::app
