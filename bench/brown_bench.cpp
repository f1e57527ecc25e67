// Cost of one 128-frame quantum of the brown engine at 48 kHz.
#include <array>

#include <benchmark/benchmark.h>

#include "synths/brown.h"

namespace {

using lr8::synths::Brown;

constexpr int kQuantum = 128;

// state.range(0): 0 mono, 1 poly; state.range(1): voices held.
void BM_BrownQuantum(benchmark::State& state) {
    Brown engine;
    engine.queueParam("poly", static_cast<double>(state.range(0)));
    engine.queueParam("vcf_cutoff", 0.7);
    engine.queueParam("vcf_res", 0.5);
    engine.queueParam("env_s", 0.7);
    engine.prepare(48000.0, kQuantum);
    for (int v = 0; v < state.range(1); ++v) engine.noteOn(48 + 4 * v, 100);

    std::array<float, kQuantum> left{};
    std::array<float, kQuantum> right{};
    for (auto _ : state) {
        engine.process(left.data(), right.data(), kQuantum);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
}

BENCHMARK(BM_BrownQuantum)
    ->ArgNames({"poly", "voices"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 6})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
