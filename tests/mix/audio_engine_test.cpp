/*
 * Drives the whole mixer the way playback does: change the graph while holding its mutex, let go,
 * then render quanta, with or without a pool of worker threads. The tests cover the fixed wiring,
 * sleeping slots, replacing a source while another thread holds the mutex, and equal output
 * whatever the thread count or vector width. Slot sources are small closures that count their own
 * calls, which shows not only what was heard but what was rendered at all. Changes reach the
 * rendering side at a pre-render that gets the mutex; until then the previous state plays on.
 */
#include "mix/audio_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "mix/drums/drum_defaults.h"
#include "mix/drums/drum_synth.h"
#include "mix/echo_effect.h"
#include "mix/render_pool.h"
#include "mix/render_pool_denormals.h"
#include "support/engine_render.h"
#include "support/pool_workers.h"
#include "support/wav_writer.h"
#include "wa/effects/analyser_node.h"
#include "wa/destination.h"
#include "wa/effects/dynamics_compressor_node.h"
#include "wa/gain_node.h"
#include "wa/vector/wide_vectors.h"

namespace lr8::mix {
namespace {

using Lock = std::lock_guard<std::mutex>;

// Compares the owners of the inputs joined to output 0 by address. Only a direct link counts: a
// path through a node in between gives false.
bool feeds(wa::Node* from, wa::Node* to) {
    for (const wa::NodeInput* input : from->output(0).inputs()) {
        if (&input->owner() == to) return true;
    }
    return false;
}

// A slot source: a sine at the given frequency, counting its renders.
struct SineSource {
    double frequency;
    double sampleRate;
    // Shared with the closure, so a test can still read the count after the engine has dropped the
    // source, and use_count tells whether the closure is alive.
    std::shared_ptr<std::atomic<int>> renders = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<double> phase = std::make_shared<double>(0.0);

    wa::ProcessorNode::RenderFunction function() const {
        // Captures copies of the members rather than this, so the closure stays valid when the
        // vector in installSines grows and moves its elements.
        return [f = frequency, rate = sampleRate, renders = renders, phase = phase](float* const* channels,
                                                                                    int channelCount) {
            // One call fills one quantum, so the count is the number of quanta this source was
            // rendered for.
            renders->fetch_add(1);
            for (int i = 0; i < wa::kQuantumFrames; ++i) {
                const float sample = static_cast<float>(0.2 * std::sin(*phase));
                for (int c = 0; c < channelCount; ++c) channels[c][i] = sample;
                *phase += 2.0 * M_PI * f / rate;
            }
        };
    }
};

// Gives every slot a sine source, slot n at (n + 1) x 220 Hz. The caller
// holds the graph mutex.
std::vector<SineSource> installSines(AudioEngine& engine) {
    std::vector<SineSource> sources;
    for (int slot = 0; slot < AudioEngine::kSlots; ++slot) {
        sources.push_back({220.0 * (slot + 1), engine.sampleRate()});
        engine.setSlotSource(slot, sources.back().function());
    }
    return sources;
}

TEST(AudioEngine, BuildsTheFixedMixer) {
    AudioEngine engine(48000.0, 120.0);
    // Held to the end, which works because this test only inspects the graph and never renders.
    Lock lock(engine.graph.mutex());
    EXPECT_EQ(engine.sampleRate(), 48000.0);
    EXPECT_EQ(engine.tempo, 120.0);

    struct Param {
        const char* name;
        wa::AudioParam& param;
        float expected;
    };
    const Param params[] = {
        {"instrumentMaster gain", engine.instrumentMaster->gain, 1.0f},
        {"drumBus gain", engine.drumBus->gain, 1.0f},
        {"drumLimiter threshold", engine.drumLimiter->threshold, -3.0f},
        {"drumLimiter knee", engine.drumLimiter->knee, 6.0f},
        {"drumLimiter ratio", engine.drumLimiter->ratio, 12.0f},
        {"drumLimiter attack", engine.drumLimiter->attack, 0.001f},
        {"drumLimiter release", engine.drumLimiter->release, 0.1f},
        {"sumLim threshold", engine.sumLim->threshold, -2.0f},
        {"sumLim knee", engine.sumLim->knee, 0.0f},
        {"sumLim ratio", engine.sumLim->ratio, 20.0f},
        {"sumLim attack", engine.sumLim->attack, 0.001f},
        {"sumLim release", engine.sumLim->release, 0.12f},
        {"sumTrim gain", engine.sumTrim->gain, 0.8770008f},
    };
    for (const Param& p : params) EXPECT_EQ(p.param.intrinsicValue(), p.expected) << p.name;

    struct Link {
        wa::Node* from;
        wa::Node* to;
    };
    std::vector<Link> links = {
        {engine.drumBus, engine.drumLimiter},
        {engine.drumLimiter, engine.instrumentMaster},
        {engine.echo->out, engine.drumBus},
        {engine.instrumentMaster, engine.sumLim},
        {engine.sumLim, engine.sumTrim},
        {engine.sumTrim, engine.analyser},
        {engine.analyser, &engine.graph.destination()},
    };
    for (int slot = 0; slot < AudioEngine::kSlots; ++slot) {
        const SlotRoute& route = engine.slots[slot];
        const std::string number = std::to_string(slot + 1);
        EXPECT_EQ(route.out->name(), "slot" + number + ".out");
        EXPECT_EQ(route.bus->name(), "slot" + number + ".bus");
        EXPECT_EQ(route.source, nullptr);
        EXPECT_FALSE(route.asleep);
        EXPECT_EQ(route.target, route.bus);
        EXPECT_EQ(route.out->gain.intrinsicValue(), 1.0f);
        EXPECT_EQ(route.bus->gain.intrinsicValue(), 1.0f);
        // The slot links join the fixed ones so that one loop checks them all: slot out to slot
        // bus to instrumentMaster, while the drums get there through their own bus and limiter.
        links.push_back({route.out, route.bus});
        links.push_back({route.bus, engine.instrumentMaster});
    }
    for (const Link& link : links)
        EXPECT_TRUE(feeds(link.from, link.to)) << link.from->name() << " -> " << link.to->name();

    EXPECT_EQ(engine.instrumentMaster->name(), "instrumentMaster");
    EXPECT_EQ(engine.drumLimiter->name(), "drumLimiter");
    EXPECT_EQ(engine.sumTrim->name(), "sumTrim");
    EXPECT_EQ(engine.analyser->name(), "analyser");

    // The echo's defaults, applied through its setters.
    EXPECT_EQ(engine.echo->division(), 2);
    EXPECT_EQ(engine.echo->feedback(), 0.35);
    EXPECT_EQ(engine.echo->tone(), 0.5);
    EXPECT_EQ(engine.echo->wow(), 0.35);
    EXPECT_EQ(engine.echo->wet(), 0.3);
    EXPECT_TRUE(engine.echo->wetConnected());
}

TEST(AudioEngine, FreshEngineRendersTheDrumsAndSilenceForTheSlots) {
    AudioEngine engine(48000.0, 120.0);
    {
        // The block gives the mutex back before rendering, because the pre-render has to take it
        // to pick up the trigger.
        Lock lock(engine.graph.mutex());
        engine.drums->trigger(0, 0.05, 1.0);
    }
    const test::StereoRender out = test::renderEngine(engine, test::quantaFor(0.5, 48000.0));
    test::writeWav("audio_engine_fresh_drum", out.left, out.right, 48000);
    float peak = 0.0f;
    for (std::size_t i = 0; i < out.left.size(); ++i) {
        ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << "frame " << i;
        peak = std::max(peak, std::fabs(out.left[i]));
    }
    EXPECT_GT(peak, 0.05f);
    // Nothing before the hit (the limiters only delay it).
    for (int i = 0; i < 2400; ++i) ASSERT_EQ(out.left[i], 0.0f) << "frame " << i;
}

TEST(AudioEngine, SlotEnableChangesConnectionsOnlyOnAChange) {
    AudioEngine engine(48000.0, 120.0);
    Lock lock(engine.graph.mutex());
    SlotRoute& route = engine.slots[2];
    const auto outConnections = [&] { return route.out->output(0).inputs().size(); };

    // The slot starts enabled, so this call must leave its single connection as it is.
    engine.setSlotEnabled(2, true);
    EXPECT_EQ(outConnections(), 1u);
    EXPECT_FALSE(route.asleep);

    engine.setSlotEnabled(2, false);
    // The repeated call finds the slot already asleep and must change nothing.
    engine.setSlotEnabled(2, false);
    EXPECT_EQ(outConnections(), 0u);
    EXPECT_TRUE(route.asleep);

    engine.setSlotEnabled(2, true);
    EXPECT_EQ(outConnections(), 1u);
    EXPECT_TRUE(feeds(route.out, route.bus));
    EXPECT_FALSE(route.asleep);
}

TEST(AudioEngine, SleepingSlotIsNeitherPulledNorDispatched) {
    // With 0 workers the pool is passed in but the rendering thread does all the work; with 3 the
    // slots can be handed out. The counts must agree.
    for (int workerCount : {0, 3}) {
        SCOPED_TRACE(testing::Message() << workerCount << " workers");
        AudioEngine engine(48000.0, 120.0);
        std::vector<SineSource> sources;
        {
            Lock lock(engine.graph.mutex());
            sources = installSines(engine);
            engine.setSlotEnabled(1, false);
        }
        RenderPool pool;
        test::PoolWorkers workers(pool);
        workers.start(workerCount);
        test::renderEngine(engine, 20, &pool);
        for (int slot = 0; slot < AudioEngine::kSlots; ++slot) {
            // 20 quanta give each waking slot exactly 20 renders. A higher count would mean a slot
            // was rendered both by a worker and by the pull.
            EXPECT_EQ(sources[slot].renders->load(), slot == 1 ? 0 : 20) << "slot " << slot;
        }
    }
}

TEST(AudioEngine, OldSourceLivesUntilTheNextSuccessfulPreRender) {
    AudioEngine engine(48000.0, 120.0);
    SineSource oldSource{440.0, 48000.0};
    SineSource newSource{660.0, 48000.0};
    {
        Lock lock(engine.graph.mutex());
        engine.setSlotSource(0, oldSource.function());
    }
    test::renderEngine(engine, 2);
    const std::shared_ptr<std::atomic<int>> oldRenders = oldSource.renders;
    oldSource.renders.reset();  // the node's closure now holds the last other owner
    EXPECT_EQ(oldRenders->load(), 2);

    // Another thread holds the graph mutex while the source is replaced and
    // one quantum renders: the pre-render cannot take the lock.
    std::mutex stepMutex;
    std::condition_variable step;
    int stage = 0;
    std::thread writer([&] {
        // This lock lives until the lambda returns, so the graph stays locked through the whole
        // wait below. step.wait releases only stepMutex.
        Lock graphLock(engine.graph.mutex());
        engine.setSlotSource(0, newSource.function());
        std::unique_lock<std::mutex> lock(stepMutex);
        stage = 1;
        step.notify_all();
        // The predicate covers spurious wake-ups and also a stage set before the wait begins.
        step.wait(lock, [&] { return stage == 2; });
    });
    {
        std::unique_lock<std::mutex> lock(stepMutex);
        // Rendering starts only once the writer surely holds the graph mutex and has replaced the
        // source; otherwise the pre-render might get the lock.
        step.wait(lock, [&] { return stage == 1; });
    }
    // The pre-render misses the lock, so this quantum still calls the old closure, its third call
    // after the two above.
    test::renderEngine(engine, 1);
    EXPECT_EQ(oldRenders->load(), 3) << "previous rendering state kept";
    EXPECT_EQ(newSource.renders->load(), 0);
    {
        std::lock_guard<std::mutex> lock(stepMutex);
        stage = 2;
    }
    step.notify_all();
    // Joining first makes sure the graph mutex is free, so the next pre-render succeeds.
    writer.join();

    // The two owners are oldRenders and the old closure. The source was replaced, but rendering
    // may still have needed it, so it is not destroyed yet.
    EXPECT_EQ(oldRenders.use_count(), 2) << "still held by the removed node";
    // This pre-render gets the lock and switches to the new source. The old node goes with its
    // closure, leaving oldRenders as the sole owner.
    test::renderEngine(engine, 1);
    EXPECT_EQ(oldRenders->load(), 3) << "not rendered after the successful pre-render";
    EXPECT_EQ(oldRenders.use_count(), 1) << "deleted with its node";
    EXPECT_EQ(newSource.renders->load(), 1);
}

TEST(AudioEngine, SamplesAreTheSameWithAndWithoutPoolWorkers) {
    // Builds a new engine and new sines on each call, so phases, limiters and drums start from the
    // same state and just the pool differs between runs.
    const auto renderScenario = [](RenderPool* pool) {
        AudioEngine engine(48000.0, 120.0);
        std::vector<SineSource> sources;
        {
            Lock lock(engine.graph.mutex());
            sources = installSines(engine);
            engine.setSlotEnabled(3, false);
            // Hits are staggered by 20 ms, lane 0 at 0.01 s and lane 10 at 0.21 s, so they overlap
            // the sines and each other within the half second.
            for (int lane = 0; lane < kDrumLanes; ++lane) engine.drums->trigger(lane, 0.01 + 0.02 * lane, 0.8);
        }
        return test::renderEngine(engine, test::quantaFor(0.5, 48000.0), pool);
    };
    const test::StereoRender reference = renderScenario(nullptr);
    RenderPool pool;
    test::PoolWorkers workers(pool);
    for (int workerCount : {0, 3}) {
        workers.start(workerCount);
        const test::StereoRender out = renderScenario(&pool);
        // Exact float equality. Float addition depends on order, so the mix must not be summed in
        // the order in which workers happen to finish.
        EXPECT_EQ(out.left, reference.left) << workerCount << " workers";
        EXPECT_EQ(out.right, reference.right) << workerCount << " workers";
    }
}

#ifdef LR8_HAS_MXCSR
TEST(AudioEngine, RendersWithDenormalsFlushedOnEveryThreadAndRestoresTheState) {
    AudioEngine engine(48000.0, 120.0);
    // Starts at zero, so a slot that is never rendered fails the last check as well.
    std::array<std::atomic<unsigned>, AudioEngine::kSlots> seen{};
    {
        Lock lock(engine.graph.mutex());
        for (int slot = 0; slot < AudioEngine::kSlots; ++slot) {
            // Reads the control register of whichever thread runs the slot. The elements are
            // atomic because that can be a worker, while the test thread reads them later.
            engine.setSlotSource(
                slot, [&seen, slot](float* const*, int) { seen[slot].store(_mm_getcsr() & DenormalsOff::kFlushBits); });
        }
    }
    RenderPool pool;
    test::PoolWorkers workers(pool);
    workers.start(3);
    // Taken on the calling thread, which renders too: flushing must be on during the render and
    // undone after it.
    const unsigned before = _mm_getcsr();
    test::renderEngine(engine, 50, &pool);
    EXPECT_EQ(_mm_getcsr(), before);
    for (int slot = 0; slot < AudioEngine::kSlots; ++slot) EXPECT_EQ(seen[slot].load(), DenormalsOff::kFlushBits);
}
#endif

// The classic drums are graph oscillators and filters: with the wide (AVX2)
// table reads and with the baseline ones, every lane hit on sixteenths (so
// hits overlap and cymbals ring together) renders the same, bit for bit.
TEST(AudioEngine, ClassicDrumsPlayTheSameOnWideAndBaselineVectors) {
    const auto render = [](bool baseline) {
        // The switch is set outside the engine, so it is thrown before the engine is built and put
        // back before returning, or later tests would run on the baseline path.
        wa::forceBaselineVectors(baseline);
        AudioEngine engine(48000.0, 120.0);
        {
            Lock lock(engine.graph.mutex());
            for (int lane = 0; lane < kDrumLanes; ++lane) {
                DrumVoice voice = defaultDrumFm(lane);
                voice.engine = DrumEngine::Classic;
                engine.drums->setVoice(lane, voice);
                // At 120 BPM a beat lasts 0.5 s, so a sixteenth is 0.125 s. The eighth hit falls
                // at 0.885 s, which leaves time for its tail in the 1.5 s render.
                for (int hit = 0; hit < 8; ++hit) engine.drums->trigger(lane, 0.01 + 0.125 * hit, 0.8);
            }
        }
        test::StereoRender out = test::renderEngine(engine, test::quantaFor(1.5, 48000.0));
        wa::forceBaselineVectors(false);
        return out;
    };
    const test::StereoRender wide = render(false);
    const test::StereoRender baseline = render(true);
    // Must stop the test on a mismatch, since the loop indexes both renders by the length of the
    // first.
    ASSERT_EQ(wide.left.size(), baseline.left.size());
    float peak = 0.0f;
    for (std::size_t i = 0; i < wide.left.size(); ++i) {
        ASSERT_EQ(wide.left[i], baseline.left[i]) << "frame " << i;
        ASSERT_EQ(wide.right[i], baseline.right[i]) << "frame " << i;
        peak = std::max(peak, std::fabs(wide.left[i]));
    }
    // Two silent renders would also be equal; this rules that out.
    EXPECT_GT(peak, 0.05f);
}

}  // namespace
}  // namespace lr8::mix
