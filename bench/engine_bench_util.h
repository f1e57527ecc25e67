#pragma once

#include <array>

#include <benchmark/benchmark.h>

#include "synths/synth_engine.h"

namespace lr8::bench {

inline constexpr int kEngineQuantum = 128;

// Times one 128-frame quantum of a prepared engine per iteration, through its
// parameter queue and output trim as the slot host calls it.
inline void renderEngineQuanta(benchmark::State& state, synths::SynthEngine& engine) {
    std::array<float, kEngineQuantum> left{}, right{};
    for (auto _ : state) {
        engine.process(left.data(), right.data(), kEngineQuantum);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
}

}  // namespace lr8::bench
