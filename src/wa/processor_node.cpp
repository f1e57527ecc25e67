/*
 * Lends the output bus's channel memory to a caller's function, which writes its sound straight
 * into it.
 */
#include "wa/processor_node.h"

#include <cstring>
#include <limits>

namespace lr8::wa {

ProcessorNode::ProcessorNode(AudioGraph& graph, int channelCount, RenderFunction renderFunction)
    : Node(graph, 0, 1, channelCount), render_(std::move(renderFunction)) {}

void ProcessorNode::process() {
    AudioBus& bus = output(0).bus();
    const int channels = bus.numberOfChannels();
    float* pointers[AudioBus::kMaxChannels] = {};
    for (int c = 0; c < channels; ++c) {
        bus.markNonSilent(c);
        // Without this, a channel the function leaves alone would repeat the previous quantum.
        std::memset(bus.channel(c), 0, sizeof(float) * kQuantumFrames);
        pointers[c] = bus.channel(c);
    }
    if (render_) render_(pointers, channels);
}

// The graph clock never passes infinity, so propagatesSilence() stays false and the node does not
// sleep.
double ProcessorNode::tailTime() const { return std::numeric_limits<double>::infinity(); }

}  // namespace lr8::wa
