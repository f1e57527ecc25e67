#pragma once

#include <benchmark/benchmark.h>

#include "wa/audio_graph.h"
#include "wa/destination.h"

namespace lr8::bench {

// Times one quantum of an already connected graph per iteration; items
// processed are quanta.
inline void renderGraphQuanta(benchmark::State& state, wa::AudioGraph& graph) {
    float left[wa::kQuantumFrames];
    float right[wa::kQuantumFrames];
    for (auto _ : state) {
        graph.preRender();
        graph.pullDestination(left, right);
        benchmark::DoNotOptimize(left);
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace lr8::bench
