// A chain helper held inside a branch it took (a thread of higher priority on
// its CPU) must not hold the audio callback: the engine goes on without that
// branch until the helper is out of it, and never plays what it rendered late.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "mix/audio_engine.h"
#include "mix/render_pool.h"
#include "support/engine_render.h"
#include "support/held_slot_sources.h"
#include "support/pool_workers.h"
#include "wa/audio_graph.h"
#include "wa/gain_node.h"
#include "wa/processor_node.h"
#include "wa/render_quantum.h"

namespace lr8::mix {
namespace {

using Clock = std::chrono::steady_clock;
using test::HeldSlotSources;

constexpr auto kSourceWork = std::chrono::microseconds(100);
constexpr int kQuantum = wa::kQuantumFrames;

std::int64_t nanosecondsOf(Clock::duration duration) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
}

void renderQuanta(AudioEngine& engine, int quanta, RenderPool& pool, test::StereoRender& out) {
    test::renderEngine(engine, quanta, &pool, out, [](std::size_t) {});
}

// Renders single quanta until a helper is held in a slot's source; returns
// the longest of those renders.
Clock::duration renderUntilHeld(AudioEngine& engine, RenderPool& pool, const HeldSlotSources& sources,
                                test::StereoRender& out) {
    auto longest = Clock::duration::zero();
    const auto giveUp = Clock::now() + std::chrono::seconds(20);
    while (!sources.held() && Clock::now() < giveUp) {
        const auto start = Clock::now();
        renderQuanta(engine, 1, pool, out);
        longest = std::max(longest, Clock::now() - start);
    }
    return longest;
}

// What an engine plays when slot s sounds only in the quanta whose first
// frames `frames[s]` lists, at the held sources' levels.
test::StereoRender renderAlone(const std::vector<std::vector<std::uint64_t>>& frames, int quanta) {
    AudioEngine engine(48000.0, 120.0);
    {
        const std::lock_guard<std::mutex> lock(engine.graph.mutex());
        for (int slot = 0; slot < AudioEngine::kSlots; ++slot) {
            engine.setSlotSource(
                slot, [slot, heard = frames[slot], &graph = engine.graph](float* const* channels, int channelCount) {
                    const std::uint64_t frame = graph.currentFrame();
                    const bool sounds = std::binary_search(heard.begin(), heard.end(), frame);
                    const float level = sounds ? HeldSlotSources::levelOf(slot, frame) : 0.0f;
                    for (int c = 0; c < channelCount; ++c) std::fill_n(channels[c], kQuantum, level);
                });
        }
    }
    return test::renderEngine(engine, quanta);
}

// The render of the quantum in which a helper is held returns while the
// helper is still held (for up to 20 s); that slot is silent from that
// quantum until the quantum after the one that sees its job ended; what the
// late job rendered is never heard; and every quantum, before, during and
// after, is bit-exact to an engine that rendered the same slots on one thread
// with that slot silent for those quanta.
TEST(AudioEngineLateHelper, AHeldSlotIsSilentUntilItsJobEndsAndItsLateOutputIsNeverHeard) {
    constexpr auto kWaitLimit = std::chrono::milliseconds(250);
    constexpr int kQuantaWhileHeld = 4;
    AudioEngine engine(48000.0, 120.0);
    HeldSlotSources sources(engine, kSourceWork);
    RenderPool pool;
    pool.setWaitLimit(nanosecondsOf(kWaitLimit));
    test::PoolWorkers workers(pool);
    workers.start(2);
    test::StereoRender out;
    // Enough heavy quanta for the pool to hand the slots out.
    renderQuanta(engine, 32, pool, out);

    sources.armHold(std::chrono::seconds(20));
    const Clock::duration longestRender = renderUntilHeld(engine, pool, sources, out);
    ASSERT_TRUE(sources.held()) << "no helper took a slot";
    EXPECT_TRUE(sources.holding()) << "the render waited for the held helper";
    EXPECT_LT(longestRender, std::chrono::seconds(10));
    for (int q = 0; q < kQuantaWhileHeld; ++q) {
        renderQuanta(engine, 1, pool, out);
        EXPECT_TRUE(sources.holding()) << "a render waited for the held helper";
    }
    EXPECT_EQ(pool.takeWaits().lateOnes, 1);
    sources.release();
    ASSERT_TRUE(sources.waitUntilLeft(std::chrono::seconds(10)));
    renderQuanta(engine, 64, pool, out);
    workers.stop();

    const int slot = sources.heldSlot();
    const std::uint64_t heldFrame = sources.heldFrame();
    std::vector<std::vector<std::uint64_t>> heard = sources.renderedFrames();
    for (auto& frames : heard) std::sort(frames.begin(), frames.end());
    const std::vector<std::uint64_t>& held = heard[slot];
    // The held quantum, those rendered while held and one more at least.
    const auto resumed = std::upper_bound(held.begin(), held.end(), heldFrame);
    ASSERT_NE(resumed, held.end()) << "the slot never played again";
    EXPECT_GE(*resumed, heldFrame + (kQuantaWhileHeld + 2) * kQuantum);
    EXPECT_EQ(held.back() + kQuantum, out.left.size()) << "plays to the end";

    const test::StereoRender expected = renderAlone(heard, static_cast<int>(out.left.size()) / kQuantum);
    EXPECT_EQ(out.left, expected.left);
    EXPECT_EQ(out.right, expected.right);
}

// What the other threads do while a helper is held inside a slot: the
// message thread's graph mutex is never waited for (the render goes on while
// it is held), the changes made meanwhile are not taken, so the old source
// the helper is inside is not deleted under it, and the quantum that sees
// the job ended takes them.
TEST(AudioEngineLateHelper, ChangesMadeWhileAHelperIsHeldAreTakenOnceItsJobEnds) {
    AudioEngine engine(48000.0, 120.0);
    HeldSlotSources sources(engine, kSourceWork);
    RenderPool pool;
    pool.setWaitLimit(nanosecondsOf(std::chrono::milliseconds(250)));
    test::PoolWorkers workers(pool);
    workers.start(2);
    test::StereoRender out;
    renderQuanta(engine, 32, pool, out);
    sources.armHold(std::chrono::seconds(20));
    renderUntilHeld(engine, pool, sources, out);
    ASSERT_TRUE(sources.held()) << "no helper took a slot";
    const int slot = sources.heldSlot();
    const int other = (slot + 1) % AudioEngine::kSlots;

    // The message thread replaces the held slot's source and puts another
    // slot to sleep, and keeps the graph mutex while two quanta render.
    std::atomic<int> newSourceRuns{0};
    std::mutex stepMutex;
    std::condition_variable step;
    int stage = 0;
    std::thread writer([&] {
        const std::lock_guard<std::mutex> graphLock(engine.graph.mutex());
        engine.setSlotSource(slot, [&newSourceRuns](float* const*, int) { newSourceRuns.fetch_add(1); });
        engine.setSlotEnabled(other, false);
        std::unique_lock<std::mutex> lock(stepMutex);
        stage = 1;
        step.notify_all();
        step.wait(lock, [&] { return stage == 2; });
    });
    {
        std::unique_lock<std::mutex> lock(stepMutex);
        step.wait(lock, [&] { return stage == 1; });
    }
    const auto otherRuns = [&] { return sources.renderedFrames()[other].size(); };
    std::size_t before = otherRuns();
    renderQuanta(engine, 2, pool, out);
    EXPECT_EQ(otherRuns(), before + 2) << "rendering state kept";
    {
        const std::lock_guard<std::mutex> lock(stepMutex);
        stage = 2;
    }
    step.notify_all();
    writer.join();

    // The mutex is free now, and the changes still wait for the helper.
    before = otherRuns();
    renderQuanta(engine, 2, pool, out);
    EXPECT_TRUE(sources.holding());
    EXPECT_EQ(otherRuns(), before + 2) << "changes taken while a helper is inside the graph";
    EXPECT_EQ(sources.sourcesKept(), AudioEngine::kSlots) << "the held source was deleted under its helper";
    EXPECT_EQ(newSourceRuns.load(), 0);

    sources.release();
    ASSERT_TRUE(sources.waitUntilLeft(std::chrono::seconds(10)));
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    do {
        renderQuanta(engine, 1, pool, out);
    } while (pool.lateJobRunning() && Clock::now() < giveUp);
    ASSERT_FALSE(pool.lateJobRunning()) << "the end of the held job was never seen";
    EXPECT_EQ(sources.sourcesKept(), AudioEngine::kSlots - 1) << "the old source goes once its helper left";
    before = otherRuns();
    renderQuanta(engine, 4, pool, out);
    EXPECT_EQ(otherRuns(), before) << "the slot put to sleep still plays";
    EXPECT_EQ(newSourceRuns.load(), 4) << "the new source plays from the quantum after the one that saw the end";
}

// Slot sources of which every fifth job a helper runs ends only after the
// quantum that handed it out returned, so that each is late by construction,
// and then writes the late marker.
class LateByConstruction {
public:
    explicit LateByConstruction(wa::AudioGraph& graph) : graph_(graph) {}

    wa::ProcessorNode::RenderFunction source(int slot) {
        return [this, slot](float* const* channels, int channelCount) {
            const std::uint64_t frame = graph_.currentFrame();
            const auto end = Clock::now() + std::chrono::microseconds(30);
            while (Clock::now() < end) {
            }
            float level = HeldSlotSources::levelOf(slot, frame);
            if (std::this_thread::get_id() != dispatcher && helperJobs.fetch_add(1) % 5 == 4) {
                const std::uint64_t seen = quantaRendered.load();
                const auto giveUp = Clock::now() + std::chrono::seconds(10);
                while (quantaRendered.load() == seen && Clock::now() < giveUp) std::this_thread::yield();
                std::this_thread::sleep_for(std::chrono::microseconds(500 * (frame / kQuantum % 4)));
                level = HeldSlotSources::kLateMarker;
                lateRuns.fetch_add(1);
            }
            for (int c = 0; c < channelCount; ++c) std::fill_n(channels[c], kQuantum, level);
        };
    }

    std::thread::id dispatcher = std::this_thread::get_id();
    std::atomic<std::uint64_t> quantaRendered{0};
    std::atomic<int> helperJobs{0};
    std::atomic<int> lateRuns{0};

private:
    wa::AudioGraph& graph_;
};

// Thousands of quanta while helpers are late now and then and the message
// thread puts slots to sleep, wakes them and replaces their sources: each
// slot's bus carries, every quantum, its level for that very quantum or
// silence, never a late or an earlier quantum's output. Run under
// ThreadSanitizer by `make test-tsan`.
TEST(AudioEngineLateHelperStress, LateHelpersBesideAWriterNeverLetALateOrStaleQuantumBeHeard) {
    AudioEngine engine(48000.0, 120.0);
    LateByConstruction sources(engine.graph);
    {
        const std::lock_guard<std::mutex> lock(engine.graph.mutex());
        for (int slot = 0; slot < AudioEngine::kSlots; ++slot) engine.setSlotSource(slot, sources.source(slot));
    }
    RenderPool pool;
    pool.setWaitLimit(nanosecondsOf(std::chrono::milliseconds(1)));
    test::PoolWorkers workers(pool);
    workers.start(2);

    std::atomic<bool> stop{false};
    std::thread writer([&] {
        std::minstd_rand random(7);
        for (int change = 0; !stop.load(); ++change) {
            {
                const std::lock_guard<std::mutex> lock(engine.graph.mutex());
                const int slot = static_cast<int>(random() % AudioEngine::kSlots);
                if (change % 4 == 0) {
                    engine.setSlotSource(slot, sources.source(slot));
                } else {
                    engine.setSlotEnabled(slot, engine.slots[slot].asleep);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    std::vector<int> heard(AudioEngine::kSlots, 0);
    float left[kQuantum];
    float right[kQuantum];
    for (int q = 0; q < 3000; ++q) {
        const std::uint64_t frame = engine.graph.currentFrame();
        engine.render(left, right, &pool);
        sources.quantaRendered.fetch_add(1);
        for (int slot = 0; slot < AudioEngine::kSlots; ++slot) {
            const float sample = engine.slots[slot].bus->output(0).bus().channel(0)[0];
            ASSERT_TRUE(sample == 0.0f || sample == HeldSlotSources::levelOf(slot, frame))
                << "slot " << slot << " carries " << sample << " in quantum " << q;
            if (sample != 0.0f) ++heard[slot];
        }
    }
    stop.store(true);
    writer.join();
    workers.stop();
    EXPECT_GT(sources.lateRuns.load(), 0);
    EXPECT_GT(pool.takeWaits().lateOnes, 0);
    for (int slot = 0; slot < AudioEngine::kSlots; ++slot) EXPECT_GT(heard[slot], 0) << "slot " << slot;
}

}  // namespace
}  // namespace lr8::mix
