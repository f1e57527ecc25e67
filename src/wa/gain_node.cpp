/*
 * Multiplies the input by a gain; the inputs are pulled before process() runs, so it only reads
 * them and picks silence, one factor for the quantum or one factor per frame.
 */
#include "wa/gain_node.h"

#include <cfloat>

namespace lr8::wa {

GainNode::GainNode(AudioGraph& graph)
    : Node(graph, 1, 1, 1), gain(*this, 1.0f, -FLT_MAX, FLT_MAX, AutomationRate::ARate) {}

// When the input goes from mono to stereo, the output goes from 1 to 2 channels and passes the
// change on to the inputs it feeds.
void GainNode::checkNumberOfChannelsForInput(NodeInput& in) {
    const int channels = in.computedNumberOfChannels();
    if (channels != output(0).numberOfChannels()) output(0).setNumberOfChannels(channels);
    Node::checkNumberOfChannelsForInput(in);
}

void GainNode::process() {
    AudioBus& out = output(0).bus();
    NodeInput& in = input(0);
    if (!in.isConnected()) {
        out.zero();
        return;
    }
    // The gain is always a-rate.
    bool uniform = false;
    if (gain.sampleAccurateValues(gains_, uniform)) {
        if (uniform) {
            out.copyWithUniformGain(in.bus(), gains_[0]);
        } else {
            out.copyWithSampleAccurateGain(in.bus(), gains_, kQuantumFrames);
        }
        return;
    }
    const float g = gain.automationValue();
    if (g == 0.0f) {
        out.zero();
    } else {
        out.copyWithGain(in.bus(), g);
    }
}

bool GainNode::automationIsIdle() {
    return gain.isIdle();
}

// The values in gains_ are scratch here: process() has sampleAccurateValues() fill the array again
// before reading it.
void GainNode::processOnlyAudioParams() { gain.computeValues(gains_, kQuantumFrames); }

}  // namespace lr8::wa
