// Cost of one 128-frame quantum of the brown engine at 48 kHz.
#include <benchmark/benchmark.h>

#include "engine_bench_util.h"
#include "synths/brown/brown.h"

namespace {

using lr8::synths::Brown;

// state.range(0): 0 mono, 1 poly; state.range(1): voices held.
void BM_BrownQuantum(benchmark::State& state) {
    Brown engine;
    engine.queueParam("poly", static_cast<double>(state.range(0)));
    engine.queueParam("vcf_cutoff", 0.7);
    engine.queueParam("vcf_res", 0.5);
    engine.queueParam("env_s", 0.7);
    engine.prepare(48000.0, lr8::wa::kQuantumFrames);
    for (int v = 0; v < state.range(1); ++v) engine.noteOn(48 + 4 * v, 100);
    lr8::bench::renderEngineQuanta(state, engine);
}

BENCHMARK(BM_BrownQuantum)
    ->ArgNames({"poly", "voices"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({1, 6})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
