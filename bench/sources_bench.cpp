// ns per 128-frame quantum of the source nodes and the drum echo, each
// rendered through a graph into the destination. "EmptyGraph" is the cost
// of a quantum with nothing connected: subtract it to get a node's own cost.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "graph_bench_util.h"
#include "mix/echo_effect.h"
#include "wa/audio_graph.h"
#include "wa/sources/buffer_source_node.h"
#include "wa/destination.h"
#include "wa/sources/oscillator_node.h"
#include "wa/processor_node.h"
#include "wa/vector/wide_vectors.h"

namespace {

using namespace lr8::wa;

constexpr double kSampleRate = 48000.0;

std::vector<float> noise(std::size_t frames) {
    std::vector<float> samples(frames);
    std::uint32_t state = 1;
    for (float& s : samples) {
        state = state * 1664525u + 1013904223u;
        s = 0.5f * (static_cast<float>(state >> 8) * 0x1p-23f - 1.0f);
    }
    return samples;
}

void EmptyGraph(benchmark::State& state) {
    AudioGraph graph(kSampleRate);
    lr8::bench::renderGraphQuanta(state, graph);
}
BENCHMARK(EmptyGraph);

// Constant frequency: one table choice per quantum. Args: type, Hz (1 Hz
// reads five points, 440 Hz two), 1 for the wide (AVX2) reads where the
// processor has them, 0 for the baseline ones.
void OscillatorKRate(benchmark::State& state) {
    forceBaselineVectors(state.range(2) == 0);
    AudioGraph graph(kSampleRate);
    {
        std::lock_guard lock(graph.mutex());
        auto* osc = graph.createNode<OscillatorNode>(static_cast<OscillatorType>(state.range(0)));
        osc->frequency.setValue(static_cast<float>(state.range(1)));
        osc->start(0.0);
        graph.connect(osc, &graph.destination());
    }
    lr8::bench::renderGraphQuanta(state, graph);
    forceBaselineVectors(false);
}
constexpr long kSine = static_cast<long>(OscillatorType::Sine);
constexpr long kSawtooth = static_cast<long>(OscillatorType::Sawtooth);
BENCHMARK(OscillatorKRate)
    ->Args({kSine, 440, 0})
    ->Args({kSine, 440, 1})
    ->Args({kSawtooth, 440, 0})
    ->Args({kSawtooth, 440, 1})
    ->Args({kSawtooth, 1, 0});

// A frequency glide: a phase step and a table choice per frame.
void OscillatorARate(benchmark::State& state) {
    AudioGraph graph(kSampleRate);
    {
        std::lock_guard lock(graph.mutex());
        auto* osc = graph.createNode<OscillatorNode>(OscillatorType::Sawtooth);
        osc->frequency.setValueAtTime(110.0f, 0.0);
        osc->frequency.linearRampToValueAtTime(1760.0f, 1e6);
        osc->start(0.0);
        graph.connect(osc, &graph.destination());
    }
    lr8::bench::renderGraphQuanta(state, graph);
}
BENCHMARK(OscillatorARate);

// A looping one-second noise buffer. Arg: the buffer's sample rate (48000
// copies whole frames, 44100 interpolates).
void BufferSource(benchmark::State& state) {
    AudioGraph graph(kSampleRate);
    {
        std::lock_guard lock(graph.mutex());
        auto* source = graph.createNode<BufferSourceNode>();
        source->setBuffer(std::make_shared<const BufferSourceNode::Samples>(noise(48000)),
                          static_cast<double>(state.range(0)));
        source->loop = true;
        source->start(0.0);
        graph.connect(source, &graph.destination());
    }
    lr8::bench::renderGraphQuanta(state, graph);
}
BENCHMARK(BufferSource)->Arg(48000)->Arg(44100);

// The echo with its engine defaults, fed by noise (the source's cost included).
void Echo(benchmark::State& state) {
    AudioGraph graph(kSampleRate);
    const double tempo = 120.0;
    std::unique_ptr<lr8::mix::EchoEffect> echo;
    {
        std::lock_guard lock(graph.mutex());
        echo = std::make_unique<lr8::mix::EchoEffect>(graph, tempo);
        echo->setDivision(2);
        echo->setFeedback(0.35);
        echo->setTone(0.5);
        echo->setWow(0.35);
        echo->setWet(0.3);
        auto* source = graph.createNode<BufferSourceNode>();
        source->setBuffer(std::make_shared<const BufferSourceNode::Samples>(noise(48000)), kSampleRate);
        source->loop = true;
        source->start(0.0);
        graph.connect(source, echo->in);
        graph.connect(echo->out, &graph.destination());
    }
    lr8::bench::renderGraphQuanta(state, graph);
}
BENCHMARK(Echo);

}  // namespace
