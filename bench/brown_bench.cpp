// Cost of one 128-frame quantum of the brown engine at 48 kHz, with denormals
// flushed as on the audio thread.
#include <benchmark/benchmark.h>

#include <array>

#include "engine_bench_util.h"
#include "mix/render_pool_denormals.h"
#include "synths/brown/brown.h"

namespace {

using lr8::synths::Brown;

void prepare(Brown& engine, int poly) {
    engine.queueParam("poly", static_cast<double>(poly));
    engine.queueParam("vcf_cutoff", 0.7);
    engine.queueParam("vcf_res", 0.5);
    engine.queueParam("env_s", 0.7);
    engine.prepare(48000.0, lr8::wa::kQuantumFrames);
}

// Held notes. state.range(0): 0 mono, 1 poly; state.range(1): voices held.
void BM_BrownQuantum(benchmark::State& state) {
    lr8::mix::DenormalsOff denormalsOff;
    Brown engine;
    prepare(engine, static_cast<int>(state.range(0)));
    for (int v = 0; v < state.range(1); ++v) engine.noteOn(48 + 4 * v, 100);
    lr8::bench::renderEngineQuanta(state, engine);
}

BENCHMARK(BM_BrownQuantum)
    ->ArgNames({"poly", "voices"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 6})
    ->Unit(benchmark::kMicrosecond);

// The busy session's brown slot: the reset sound in poly mode, a held
// four-note chord.
void BM_BrownResetSoundChord(benchmark::State& state) {
    lr8::mix::DenormalsOff denormalsOff;
    Brown engine;
    engine.queueParam("poly", 1.0);
    engine.prepare(48000.0, lr8::wa::kQuantumFrames);
    for (int key : {54, 58, 61, 65}) engine.noteOn(key, 90);
    lr8::bench::renderEngineQuanta(state, engine);
}
BENCHMARK(BM_BrownResetSoundChord)->Unit(benchmark::kMicrosecond);

// A four-note chord struck every half second and let go after 0.4 s, so the
// envelopes (and with them the filter cutoff) keep moving.
void BM_BrownChords(benchmark::State& state) {
    constexpr int kChordQuanta = 188;
    constexpr int kHeldQuanta = 150;
    constexpr std::array<int, 4> kChord = {48, 55, 60, 64};
    lr8::mix::DenormalsOff denormalsOff;
    Brown engine;
    prepare(engine, 1);
    std::array<float, lr8::wa::kQuantumFrames> left{}, right{};
    int quantum = 0;
    for (auto _ : state) {
        const int at = quantum++ % kChordQuanta;
        for (int key : kChord) {
            if (at == 0) engine.noteOn(key, 100);
            if (at == kHeldQuanta) engine.noteOff(key);
        }
        engine.process(left.data(), right.data(), lr8::wa::kQuantumFrames);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
}
BENCHMARK(BM_BrownChords)->Unit(benchmark::kMicrosecond);

}  // namespace
