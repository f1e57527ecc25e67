// ns per 128-frame quantum of the filter node kinds, rendered through a small
// graph (stereo noise source -> node -> destination), and of the real FFT.
// The "Passthrough" case is the same graph without the node: subtract it to
// get the node's own cost.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <mutex>
#include <numbers>
#include <vector>

#include "graph_bench_util.h"
#include "wa/audio_graph.h"
#include "wa/filters/biquad_filter_node.h"
#include "wa/destination.h"
#include "wa/effects/dynamics_compressor_node.h"
#include "wa/processor_node.h"
#include "wa/vector/real_fft.h"
#include "wa/effects/wave_shaper_node.h"

namespace {

using namespace lr8::wa;

constexpr double kSampleRate = 48000.0;

// The generator state lives in the mutable lambda, so the noise runs on from one quantum to the
// next, and both channels draw from it in turn, which makes them differ. A new graph starts again
// from 1, so every case is fed the same samples.
ProcessorNode* addNoiseSource(AudioGraph& graph) {
    return graph.createNode<ProcessorNode>(2, [state = std::uint32_t{1}](float* const* out, int channels) mutable {
        for (int c = 0; c < channels; ++c) {
            for (int i = 0; i < kQuantumFrames; ++i) {
                state = state * 1664525u + 1013904223u;
                // The top 24 bits fit a float exactly and map to -0.5 up to just under 0.5. The
                // first state, 1015568748, shifts down to 3967065, which scales to 0.4729 and
                // comes out as -0.2635.
                out[c][i] = 0.5f * (static_cast<float>(state >> 8) * 0x1p-23f - 1.0f);
            }
        }
    });
}

// Renders quanta of graph; node (may be null) sits between source and destination.
void renderLoop(benchmark::State& state, AudioGraph& graph, Node* source, Node* node) {
    {
        // Wiring is done under the graph mutex; the block releases it before the timed loop
        // begins.
        std::lock_guard lock(graph.mutex());
        graph.connect(source, node != nullptr ? node : &graph.destination());
        if (node != nullptr) graph.connect(node, &graph.destination());
    }
    lr8::bench::renderGraphQuanta(state, graph);
}

void Passthrough(benchmark::State& state) {
    AudioGraph graph(kSampleRate);
    Node* source = addNoiseSource(graph);
    renderLoop(state, graph, source, nullptr);
}
BENCHMARK(Passthrough);

void BiquadConstantFrequency(benchmark::State& state) {
    AudioGraph graph(kSampleRate);
    Node* source = addNoiseSource(graph);
    BiquadFilterNode* biquad = graph.createBiquad();
    biquad->frequency.setValue(2000.0f);
    renderLoop(state, graph, source, biquad);
}
BENCHMARK(BiquadConstantFrequency);

// An audio-rate LFO on the frequency: new coefficients for every frame.
void BiquadAutomatedFrequency(benchmark::State& state) {
    AudioGraph graph(kSampleRate);
    Node* source = addNoiseSource(graph);
    BiquadFilterNode* biquad = graph.createBiquad();
    biquad->frequency.setValue(2000.0f);
    // The phase is kept between quanta, so the sine has no jump at a quantum's edge. It swings 500
    // either way at 3 Hz: one cycle takes 16000 frames, or 125 quanta.
    Node* lfo = graph.createNode<ProcessorNode>(1, [phase = 0.0](float* const* out, int) mutable {
        for (int i = 0; i < kQuantumFrames; ++i) {
            out[0][i] = static_cast<float>(500.0 * std::sin(phase));
            phase += 2.0 * std::numbers::pi * 3.0 / kSampleRate;
        }
    });
    {
        // The lock must end with this block, because renderLoop takes the same mutex again and a
        // std::mutex cannot be locked twice by one thread.
        std::lock_guard lock(graph.mutex());
        graph.connectParam(lfo, &biquad->frequency);
    }
    renderLoop(state, graph, source, biquad);
}
BENCHMARK(BiquadAutomatedFrequency);

void Compressor(benchmark::State& state) {
    AudioGraph graph(kSampleRate);
    Node* source = addNoiseSource(graph);
    renderLoop(state, graph, source, graph.createCompressor());
}
BENCHMARK(Compressor);

void WaveShaper(benchmark::State& state) {
    AudioGraph graph(kSampleRate);
    Node* source = addNoiseSource(graph);
    auto* shaper = graph.createNode<WaveShaperNode>();
    std::vector<float> curve(4096);
    for (std::size_t i = 0; i < curve.size(); ++i) {
        // Dividing by size - 1 makes the table span exactly -1 to 1: entry 0 is tanh(-4), about
        // -0.9993, and entry 4095 is its mirror, 0.9993.
        curve[i] = static_cast<float>(std::tanh(4.0 * (2.0 * double(i) / double(curve.size() - 1) - 1.0)));
    }
    shaper->setCurve(curve);
    shaper->setOversample(static_cast<int>(state.range(0)));
    state.SetLabel(state.range(0) == kOverSampleNone ? "1x" : state.range(0) == kOverSample2x ? "2x" : "4x");
    renderLoop(state, graph, source, shaper);
}
BENCHMARK(WaveShaper)->Arg(kOverSampleNone)->Arg(kOverSample2x)->Arg(kOverSample4x);

void FftForwardInverse(benchmark::State& state) {
    const auto size = static_cast<unsigned>(state.range(0));
    RealFft fft(size);
    AlignedFloatArray signal(size);
    for (unsigned i = 0; i < size; ++i) signal[i] = std::sin(0.01f * static_cast<float>(i));
    for (auto _ : state) {
        // Both transforms work in place and the signal is not refilled, so each iteration starts
        // from the last one's round trip. The time reported is for the pair.
        fft.forward(signal.data());
        fft.inverse(signal.data());
        benchmark::DoNotOptimize(signal.data());
    }
}
BENCHMARK(FftForwardInverse)->Arg(2048)->Arg(4096);

}  // namespace
