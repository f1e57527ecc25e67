/*
 * Hands the input bus on to the output bus, doing nothing when no rendering input is fed by the
 * output and writing silence when the input is unconnected.
 */
#include "wa/effects/analyser_node.h"

#include "wa/audio_graph.h"

namespace lr8::wa {

namespace {
// Frames the node keeps rendering after its input falls silent.
constexpr double kTailFrames = 32768.0;
}  // namespace

AnalyserNode::AnalyserNode(AudioGraph& graph) : Node(graph, 1, 1, 2) {}

void AnalyserNode::checkNumberOfChannelsForInput(NodeInput& in) {
    const int channels = in.computedNumberOfChannels();
    // Resized before the base class handles the change, so the buses that process() copies between
    // agree in channel count.
    if (channels != output(0).numberOfChannels()) output(0).setNumberOfChannels(channels);
    Node::checkNumberOfChannelsForInput(in);
}

void AnalyserNode::process() {
    NodeOutput& out = output(0);
    if (out.renderingInputCount() == 0) return;
    NodeInput& in = input(0);
    if (!in.isConnected()) {
        out.bus().zero();
        return;
    }
    AudioBus& source = in.bus();
    // Both can be the same bus, in which case the samples are already in place.
    if (&source != &out.bus()) out.bus().copyFrom(source);
}

double AnalyserNode::tailTime() const { return kTailFrames / sampleRate(); }

}  // namespace lr8::wa
