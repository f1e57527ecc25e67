#pragma once

// Small helpers for the node-graph tests: render quanta, make sources, and a
// probe node that records how the graph treats it.

#include <functional>
#include <vector>

#include "wa/audio_bus.h"
#include "wa/audio_graph.h"
#include "wa/node.h"
#include "wa/processor_node.h"

namespace lr8::wa {

struct Rendered {
    std::vector<float> left;
    std::vector<float> right;
};

// Renders quanta the way the engine does: pre-render, then pull.
inline Rendered renderQuanta(AudioGraph& graph, int quanta) {
    Rendered out;
    float left[kQuantumFrames];
    float right[kQuantumFrames];
    for (int q = 0; q < quanta; ++q) {
        graph.preRender();
        graph.pullDestination(left, right);
        out.left.insert(out.left.end(), left, left + kQuantumFrames);
        out.right.insert(out.right.end(), right, right + kQuantumFrames);
    }
    return out;
}

// The sample a test source writes at an absolute frame of a channel.
inline float testSample(long frame, int channel) {
    return 0.001f * static_cast<float>(frame % 1000) - 0.25f + 0.5f * static_cast<float>(channel);
}

// A processor node writing testSample(); *calls counts its render calls.
inline ProcessorNode* addTestSource(AudioGraph& graph, int channels, int* calls = nullptr) {
    long frame = 0;
    return graph.createNode<ProcessorNode>(channels, [frame, calls](float* const* data, int count) mutable {
        if (calls) ++*calls;
        for (int c = 0; c < count; ++c) {
            for (int i = 0; i < kQuantumFrames; ++i) data[c][i] = testSample(frame + i, c);
        }
        frame += kQuantumFrames;
    });
}

// One input, one output; copies its input and reports process calls and its
// destruction. Its tail time is settable.
class ProbeNode : public Node {
public:
    ProbeNode(AudioGraph& graph, bool* destroyed = nullptr, double tail = 0.0)
        : Node(graph, 1, 1, 1), destroyed_(destroyed), tail_(tail) {}
    ~ProbeNode() override {
        if (destroyed_) *destroyed_ = true;
    }
    void process() override {
        ++processCalls;
        output(0).bus().copyFrom(input(0).bus());
    }
    double tailTime() const override { return tail_; }

    int processCalls = 0;

private:
    bool* destroyed_;
    double tail_;
};

}  // namespace lr8::wa
