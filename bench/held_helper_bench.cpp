// How long the audio callback takes for the device block in which a chain
// helper is held inside a slot's job (as when a thread of higher priority
// takes the helper's CPU), at 48 kHz with the render pool set up as the audio
// device host sets it: blocks of 1 and 8 quanta, holds of 20 and 200 ms, two
// helpers, four slot sources of 400 us each. "held_block_ms" is the longest
// such block, "longest_wait_ms" the callback's longest wait on a helper,
// "block_ms" the block's own duration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "mix/audio_engine.h"
#include "mix/render_pool.h"
#include "support/held_slot_sources.h"
#include "support/pool_workers.h"
#include "wa/render_quantum.h"

namespace {

using lr8::mix::AudioEngine;
using lr8::mix::RenderPool;
using Clock = std::chrono::steady_clock;

constexpr double kRate = 48000.0;
constexpr int kWarmUpQuanta = 64;
// Heavy enough (three fifths of a quantum in all) that the pool hands the
// slots out on a quiet machine too.
constexpr auto kSourceWork = std::chrono::microseconds(400);

std::int64_t nanosecondsOfFrames(int frames) { return static_cast<std::int64_t>(frames / kRate * 1e9); }

void renderBlock(AudioEngine& engine, RenderPool& pool, int quanta) {
    float left[lr8::wa::kQuantumFrames];
    float right[lr8::wa::kQuantumFrames];
    pool.startBlock();
    for (int q = 0; q < quanta; ++q) engine.render(left, right, &pool);
}

void BM_HeldHelper(benchmark::State& state) {
    const int quantaPerBlock = static_cast<int>(state.range(0));
    const auto hold = std::chrono::milliseconds(state.range(1));
    AudioEngine engine(kRate, 120.0);
    lr8::test::HeldSlotSources sources(engine, kSourceWork);
    RenderPool pool;
    const std::int64_t quantum = nanosecondsOfFrames(lr8::wa::kQuantumFrames);
    pool.setBlockPeriod(quantum * quantaPerBlock);
    pool.setQuantumPeriod(quantum);
    pool.setWaitLimit(static_cast<std::int64_t>(RenderPool::kWaitShareOfQuantum * static_cast<double>(quantum)));
    pool.setBlockWait(
        static_cast<std::int64_t>(RenderPool::kWaitShareOfBlock * static_cast<double>(quantum * quantaPerBlock)));
    lr8::test::PoolWorkers workers(pool);
    workers.start(2);
    renderBlock(engine, pool, kWarmUpQuanta);

    double longestHeldBlock = 0.0;
    double longestWait = 0.0;
    for (auto _ : state) {
        sources.armHold(hold);
        pool.takeWaits();
        double heldBlock = 0.0;
        // Blocks until a helper takes a job and is held in it; the block in
        // which that happened is the one timed.
        while (!sources.held()) {
            const auto start = Clock::now();
            renderBlock(engine, pool, quantaPerBlock);
            heldBlock = std::chrono::duration<double>(Clock::now() - start).count();
        }
        state.SetIterationTime(heldBlock);
        longestHeldBlock = std::max(longestHeldBlock, heldBlock * 1e3);
        longestWait = std::max(longestWait, static_cast<double>(pool.takeWaits().longestNanoseconds) * 1e-6);
        // The held job ends and its slot plays again before the next hold.
        sources.release();
        sources.waitUntilLeft(std::chrono::seconds(10));
        renderBlock(engine, pool, kWarmUpQuanta);
    }
    state.counters["held_block_ms"] = longestHeldBlock;
    state.counters["longest_wait_ms"] = longestWait;
    state.counters["block_ms"] = static_cast<double>(quantum * quantaPerBlock) * 1e-6;
}
BENCHMARK(BM_HeldHelper)
    ->ArgsProduct({{1, 8}, {20, 200}})
    ->ArgNames({"quanta", "hold_ms"})
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
