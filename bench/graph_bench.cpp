// Render cost of the node graph per quantum: a chain of gain nodes and a
// bank of processor nodes summed into one gain, every gain automated with a
// ramp that runs for the whole measurement (per-frame values every quantum).
// The "per_node" counter is the time per node per quantum.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "graph_bench_util.h"
#include "wa/audio_graph.h"
#include "wa/destination.h"
#include "wa/gain_node.h"
#include "wa/processor_node.h"

namespace {

using namespace lr8::wa;

constexpr double kSampleRate = 48000.0;

// A source that costs little itself: it copies one sine cycle of a quantum.
ProcessorNode* addSource(AudioGraph& graph) {
    std::vector<float> cycle(kQuantumFrames);
    for (int i = 0; i < kQuantumFrames; ++i)
        cycle[i] = static_cast<float>(0.25 * std::sin(2.0 * M_PI * i / kQuantumFrames));
    return graph.createNode<ProcessorNode>(2, [cycle](float* const* channels, int count) {
        for (int c = 0; c < count; ++c) std::memcpy(channels[c], cycle.data(), sizeof(float) * kQuantumFrames);
    });
}

// A ramp that is still running when the benchmark ends.
void automate(GainNode* gain) {
    gain->gain.setValueAtTime(0.9f, 0.0);
    gain->gain.linearRampToValueAtTime(1.1f, 1.0e6);
}

void renderLoop(benchmark::State& state, AudioGraph& graph, int nodes) {
    lr8::bench::renderGraphQuanta(state, graph);
    state.counters["per_node"] =
        benchmark::Counter(nodes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GainChain(benchmark::State& state) {
    const int length = static_cast<int>(state.range(0));
    AudioGraph graph(kSampleRate);
    Node* previous = addSource(graph);
    for (int i = 0; i < length; ++i) {
        GainNode* gain = graph.createGain();
        automate(gain);
        graph.connect(previous, gain);
        previous = gain;
    }
    graph.connect(previous, &graph.destination());
    renderLoop(state, graph, length);
}
BENCHMARK(BM_GainChain)->Arg(64);

void BM_ProcessorsIntoOneGain(benchmark::State& state) {
    const int sources = static_cast<int>(state.range(0));
    AudioGraph graph(kSampleRate);
    GainNode* sum = graph.createGain();
    automate(sum);
    for (int i = 0; i < sources; ++i) graph.connect(addSource(graph), sum);
    graph.connect(sum, &graph.destination());
    renderLoop(state, graph, sources + 1);
}
BENCHMARK(BM_ProcessorsIntoOneGain)->Arg(32);

}  // namespace
