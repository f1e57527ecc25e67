#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <juce_audio_devices/juce_audio_devices.h>

#include "app/audio/chain_helper.h"
#include "app/audio/render_fifo.h"
#include "mix/render_pool.h"
#include "session/runtime/callback_priority.h"
#include "session/runtime/realtime_grant.h"

namespace lr8::app {

// How long the callback waits at least for the slot chains and drum branch
// that chain helpers took, after the quantum's dispatch (quantumPeriod: a
// quantum's duration at the device's rate, 0 when the rate is not known): a
// helper held inside one costs that quantum the branch, never the device's
// block. Where the block has room for more (kWaitShareOfBlock of it from its
// start), the callback waits that long.
std::int64_t helperWaitLimit(std::int64_t quantumPeriod);

// The engine-independent half of the audio device host: the FIFO between the
// device's blocks and the engine's quanta, the chain helper threads, the
// statistics the view and the timing monitor read, and MIDI input filtering.
class EngineHostCore : public juce::AudioIODeviceCallback, public juce::MidiInputCallback {
public:
    // The rate of a host's first engine, before any device gave one.
    static constexpr double kFirstSampleRate = 48000.0;
    static constexpr int kInitialScratchFrames = 4096;
    // A callback longer than this share of its block's duration overran.
    static constexpr double kOverrunShare = 0.8;
    static constexpr double kLoadSmoothing = 0.1;

    // The callback's thread and the chain helpers take their place in
    // thread_priorities.h from the program's one real-time grant.
    explicit EngineHostCore(RealtimeGrant grant = {});
    ~EngineHostCore() override;

    // Message thread: the output peak since the last call (reading clears it).
    float takePeak() { return peak.exchange(0.0f); }
    // Message thread: the last accepted MIDI message with its running number.
    juce::String lastMidiText() const;

    // MIDI input thread: filters, packs, counts and passes the message on.
    void handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message) override;
    // The same road for bytes that come from no device (tests, tools).
    void injectMidi(const std::uint8_t* bytes, int count);

    void audioDeviceStopped() override {
        stopChainHelpers();
        forgetCallbacks();
    }

    int runningChainHelpers() const { return static_cast<int>(workers.size()); }

    // Any thread: the callback's long waits on helpers since the last call.
    mix::RenderPool::Waits takeHelperWaits() { return pool.takeWaits(); }
    // The device's stalls by DeviceStallRule: gaps between callbacks and
    // callbacks held that long. Those that ended since the last call, the
    // longest of them, and the one running now: a gap (0 when the device is
    // not stalled, is in a callback, or is stopped) or a callback held.
    struct DeviceStalls {
        int ended = 0;
        double longestMs = 0.0;
        double runningMs = 0.0;
        double heldMs = 0.0;
    };
    // Any thread (the timing monitor): `sampleRate` is the engine's, as the
    // callback's blocks are timed by it. A few atomic loads and a clock
    // read: the monitor's look once a second is all that watches for a
    // callback held, with no thread or wake-up of its own.
    DeviceStalls takeDeviceStalls(double sampleRate);

    // Any thread: what the callback's thread and the chain helpers got of
    // the grant, into `got`.
    void fillPrioritiesGot(PrioritiesGot& got) const;

    // Smoothed callback time over block duration (1.0 = a whole block).
    std::atomic<double> load{0.0};
    std::atomic<float> peak{0.0f};
    // MIDI input thread: each accepted message; set before inputs are opened.
    std::function<void(const std::uint8_t*, int)> onMidi;
    std::atomic<std::uint32_t> lastMidi{0};
    std::atomic<int> lastBlock{0};
    // Callbacks slower than kOverrunShare of their block since last taken.
    std::atomic<int> overruns{0};
    std::atomic<double> maxCallbackMs{0.0};
    // Accepted MIDI messages since start; never reset.
    std::atomic<int> midiCount{0};

protected:
    // Device-opening thread, device not calling back: empties the FIFO and
    // starts the chain helpers for the device's block duration, at what the
    // grant gives them.
    void prepareForDevice(juce::AudioIODevice* device, double sampleRate);
    void stopChainHelpers();

    // Audio thread, first in every callback: one atomic store, all that
    // the timing monitor needs to see a callback held.
    void noteCallbackStart(std::int64_t startTicks) { callbackStartTicks.store(startTicks); }
    // Audio thread, once the block's shape is known: counts the gap since
    // the last callback's end when it was a stall.
    void noteGapBefore(std::int64_t startTicks, int frames, double sampleRate);
    // Audio thread, last in every callback: stamps its end and counts the
    // callback when it was held as long as a stall.
    void noteCallbackEnd(std::int64_t startTicks, int frames, double sampleRate);

    // Audio thread: fills the device's outputs from the FIFO, calling
    // renderQuantum(left, right) per quantum, and updates the statistics.
    template <class RenderQuantum>
    void renderBlock(std::int64_t startTicks, float* const* outputs, int numOutputs, int frames, double sampleRate,
                     RenderQuantum&& renderQuantum) {
        if (static_cast<int>(scratch.size()) < frames) scratch.resize(static_cast<std::size_t>(frames), 0.0f);
        float* left = outputs[0];
        float* right = numOutputs >= 2 ? outputs[1] : scratch.data();
        pool.startBlock();
        fifo.read(left, right, frames, renderQuantum);
        for (int channel = 2; channel < numOutputs; ++channel) clearChannel(outputs[channel], frames);
        notePeak(left, right, frames);
        noteTiming(startTicks, frames, sampleRate);
        noteCallbackEnd(startTicks, frames, sampleRate);
    }

    static void clearOutputs(float* const* outputs, int numOutputs, int frames);

    mix::RenderPool pool;
    // Raises the device's thread on its first callback after each start.
    CallbackPriority callbackPriority;

private:
    static void clearChannel(float* channel, int frames);
    void notePeak(const float* left, const float* right, int frames);
    void noteTiming(std::int64_t startTicks, int frames, double sampleRate);
    void countWhenStall(double milliseconds, int frames, double sampleRate);
    // The device stopped or starts: the gap until its next callback is no stall.
    void forgetCallbacks();

    const RealtimeGrant grant_;
    // How many chain helpers the last start wanted (-1 before any) and how
    // many of them run at their place.
    std::atomic<int> helpersWanted_{-1};
    std::atomic<int> helpersStarted_{0};
    RenderFifo fifo;
    // High-resolution ticks of the last callback's start and end; 0 when
    // none came since the device started.
    std::atomic<std::int64_t> callbackStartTicks{0};
    std::atomic<std::int64_t> callbackEndTicks{0};
    std::atomic<int> stalls{0};
    std::atomic<double> longestStallMs{0.0};
    std::vector<std::unique_ptr<ChainHelper>> workers;
    std::vector<float> scratch;
};

}  // namespace lr8::app
