/*
 * Feeds one node a known signal and collects what comes out, with noise and sine generators for
 * test input. A processor source writes the signal from a running frame count, chain() puts the
 * node under test between it and the destination, and render() pulls the result. The count lives
 * on between render() calls, so a later call continues the signal instead of restarting it.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>
#include <numbers>
#include <vector>

#include "wa/audio_graph.h"
#include "wa/destination.h"
#include "wa/processor_node.h"

namespace lr8::wa {

// A 48 kHz graph with a source that plays signal(channel, frame), for
// rendering one node kind quantum by quantum.
class SignalGraph {
public:
    using Signal = std::function<float(int channel, std::int64_t frame)>;

    SignalGraph(int channels, Signal signal) : signal_(std::move(signal)) {
        std::lock_guard lock(graph.mutex());
        // The function captures this, so the object must stay at its address while the graph
        // renders. The count moves on after all channels are written, which gives them the same
        // frames.
        source = graph.createNode<ProcessorNode>(channels, [this](float* const* out, int count) {
            for (int c = 0; c < count; ++c) {
                for (int i = 0; i < kQuantumFrames; ++i) out[c][i] = signal_(c, frame_ + i);
            }
            frame_ += kQuantumFrames;
        });
    }

    // Source -> node -> destination.
    void chain(Node* node) {
        std::lock_guard lock(graph.mutex());
        graph.connect(source, node);
        graph.connect(node, &graph.destination());
    }
    void disconnectSource() {
        std::lock_guard lock(graph.mutex());
        graph.disconnect(source);
    }

    struct Stereo {
        std::vector<float> left, right;
    };
    Stereo render(int quanta) {
        Stereo out{std::vector<float>(quanta * kQuantumFrames), std::vector<float>(quanta * kQuantumFrames)};
        for (int q = 0; q < quanta; ++q) {
            graph.preRender();
            graph.pullDestination(out.left.data() + q * kQuantumFrames, out.right.data() + q * kQuantumFrames);
        }
        return out;
    }

    AudioGraph graph{48000.0};
    ProcessorNode* source = nullptr;

private:
    Signal signal_;
    std::int64_t frame_ = 0;
};

// n samples of uniform noise in [-1, 1) from a linear congruential generator.
inline std::vector<float> lcgNoise(std::size_t n, unsigned seed) {
    std::vector<float> out(n);
    for (auto& v : out) {
        seed = seed * 1664525u + 1013904223u;
        // Dropping the low 8 of 32 bits leaves 24, which a float holds exactly: 0 gives -1,
        // 0x800000 gives 0 and 0xFFFFFF gives 1 - 2^-23.
        v = static_cast<float>(seed >> 8) * 0x1p-23f - 1.0f;
    }
    return out;
}

// frames samples of amplitude * sin(2 pi frequency t) at 48 kHz.
inline std::vector<float> sineWave(double frequency, double amplitude, int frames) {
    std::vector<float> x(frames);
    for (int n = 0; n < frames; ++n) {
        x[n] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * n / 48000.0));
    }
    return x;
}

// Noise as a pure function of frame and seed: no state is kept, so frames can be asked for in any
// order and repeat exactly.
inline float testNoise(std::int64_t frame, unsigned seed = 1) {
    std::uint32_t s = static_cast<std::uint32_t>(frame) * 2654435761u + seed * 40503u;
    s ^= s >> 15;
    s *= 2246822519u;
    s ^= s >> 13;
    return static_cast<float>(s >> 8) * 0x1p-23f - 1.0f;
}

}  // namespace lr8::wa
