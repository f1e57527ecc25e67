#pragma once

#include <array>

#include <benchmark/benchmark.h>

#include "synths/synth_engine.h"
#include "wa/render_quantum.h"

namespace lr8::bench {

// Times one 128-frame quantum of a prepared engine per iteration, through its
// parameter queue and output trim as the slot host calls it.
inline void renderEngineQuanta(benchmark::State& state, synths::SynthEngine& engine) {
    std::array<float, wa::kQuantumFrames> left{}, right{};
    for (auto _ : state) {
        engine.process(left.data(), right.data(), wa::kQuantumFrames);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
    }
}

}  // namespace lr8::bench
