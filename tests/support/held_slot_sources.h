#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "mix/audio_engine.h"
#include "wa/render_quantum.h"

namespace lr8::test {

// Slot sources for an engine whose render pool helpers can be held inside a
// job, as a chain helper is when a thread of higher priority takes its CPU.
// Every source keeps its thread busy for `work` (so that the pool finds the
// jobs worth handing out) and writes a level that tells its slot and quantum
// apart. Once a hold is armed, the first run on a thread other than the one
// that armed it stops there until released (or its time-out passes) and then
// writes kLateMarker, a level no quantum rendered on time carries.
// Header-only so that benchmarks can use it too.
class HeldSlotSources {
public:
    static constexpr float kLateMarker = 0.9f;

    // The level slot `slot` writes into the quantum that starts at `frame`.
    static float levelOf(int slot, std::uint64_t frame) {
        return 0.02f * static_cast<float>(slot + 1) + 0.0005f * static_cast<float>((frame / wa::kQuantumFrames) % 32);
    }

    // Installs the four sources (takes the graph mutex).
    HeldSlotSources(mix::AudioEngine& engine, std::chrono::microseconds work) : state(std::make_shared<State>()) {
        const std::lock_guard<std::mutex> lock(engine.graph.mutex());
        for (int slot = 0; slot < mix::AudioEngine::kSlots; ++slot) {
            engine.setSlotSource(
                slot, [state = state, slot, work, &graph = engine.graph](float* const* channels, int channelCount) {
                    state->render(slot, graph.currentFrame(), work, channels, channelCount);
                });
        }
    }

    // The dispatching thread: the next run of a source on another thread
    // stops until release() or until `timeout` has passed. Forgets the
    // hold before.
    void armHold(std::chrono::nanoseconds timeout) {
        const std::lock_guard<std::mutex> lock(state->mutex);
        state->dispatcher = std::this_thread::get_id();
        state->timeout = timeout;
        state->armed = true;
        state->released = false;
        state->heldSlot = -1;
    }
    // Whether a helper is inside the hold now.
    bool holding() const { return state->holding.load(); }
    // Whether a hold began (and so which slot and quantum it took).
    bool held() const {
        const std::lock_guard<std::mutex> lock(state->mutex);
        return state->heldSlot >= 0;
    }
    int heldSlot() const {
        const std::lock_guard<std::mutex> lock(state->mutex);
        return state->heldSlot;
    }
    std::uint64_t heldFrame() const {
        const std::lock_guard<std::mutex> lock(state->mutex);
        return state->heldFrame;
    }
    void release() {
        {
            const std::lock_guard<std::mutex> lock(state->mutex);
            state->released = true;
        }
        state->changed.notify_all();
    }
    // Waits up to `limit` until the held run has left its source.
    bool waitUntilLeft(std::chrono::nanoseconds limit) const {
        std::unique_lock<std::mutex> lock(state->mutex);
        return state->changed.wait_for(lock, limit, [this] { return state->heldSlot >= 0 && !state->holding.load(); });
    }
    // How many of the sources installed here the graph still keeps.
    long sourcesKept() const { return state.use_count() - 1; }
    // The first frames of the quanta each slot rendered, the held run aside.
    std::vector<std::vector<std::uint64_t>> renderedFrames() const {
        const std::lock_guard<std::mutex> lock(state->mutex);
        return state->rendered;
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        std::thread::id dispatcher;
        std::chrono::nanoseconds timeout{};
        bool armed = false;
        bool released = false;
        std::atomic<bool> holding{false};
        int heldSlot = -1;
        std::uint64_t heldFrame = 0;
        std::vector<std::vector<std::uint64_t>> rendered{mix::AudioEngine::kSlots};

        void render(int slot, std::uint64_t frame, std::chrono::microseconds work, float* const* channels,
                    int channelCount) {
            const auto end = std::chrono::steady_clock::now() + work;
            while (std::chrono::steady_clock::now() < end) {
            }
            float level = levelOf(slot, frame);
            {
                std::unique_lock<std::mutex> lock(mutex);
                if (armed && std::this_thread::get_id() != dispatcher) {
                    armed = false;
                    heldSlot = slot;
                    heldFrame = frame;
                    holding.store(true);
                    changed.wait_for(lock, timeout, [this] { return released; });
                    holding.store(false);
                    level = kLateMarker;
                    changed.notify_all();
                } else {
                    rendered[slot].push_back(frame);
                }
            }
            for (int c = 0; c < channelCount; ++c) {
                for (int i = 0; i < wa::kQuantumFrames; ++i) channels[c][i] = level;
            }
        }
    };

    std::shared_ptr<State> state;
};

}  // namespace lr8::test
