#include "wa/effects/delay_node.h"

#include <cstring>
#include <stdexcept>

namespace lr8::wa {
namespace {

double acceptedMaxDelay(double maxDelayTime) {
    if (!(maxDelayTime > 0.0 && maxDelayTime < DelayNode::kLimit)) {
        throw std::invalid_argument("a delay's maximum must lie above 0 and below 180 seconds");
    }
    return maxDelayTime;
}

}  // namespace

DelayNode::DelayNode(AudioGraph& graph, double maxDelayTime)
    : Node(graph, 1, 1, 1),
      delayTime(*this, 0.0f, 0.0f, static_cast<float>(acceptedMaxDelay(maxDelayTime)), AutomationRate::ARate),
      maxDelayTime_(maxDelayTime) {
    rebuildLines(1);
}

void DelayNode::rebuildLines(int channels) {
    lines_.clear();
    for (int c = 0; c < channels; ++c)
        lines_.push_back(std::make_unique<DelayLine>(maxDelayTime_, static_cast<float>(sampleRate())));
}

void DelayNode::checkNumberOfChannelsForInput(NodeInput& in) {
    const int channels = in.computedNumberOfChannels();
    if (channels != output(0).numberOfChannels()) {
        output(0).setNumberOfChannels(channels);
        // The delayed history is lost with the old channel layout.
        rebuildLines(channels);
    }
    Node::checkNumberOfChannelsForInput(in);
}

void DelayNode::pullInputs() { input(0).pull(); }

void DelayNode::process() {
    AudioBus& out = output(0).bus();
    if (lineCount() != out.numberOfChannels()) {
        out.zero();
        return;
    }
    NodeInput& in = input(0);
    if (!in.isConnected()) in.ownBus().zero();
    const AudioBus& source = in.bus();
    // The delay times are computed once per quantum and shared by every
    // channel: computing them again per channel would advance a setTarget
    // glide once more for each extra channel.
    float* const times = lines_[0]->delayTimes();
    delayTime.computeValues(times, kQuantumFrames);
    for (int c = 0; c < lineCount(); ++c) {
        DelayLine& line = *lines_[c];
        if (c > 0) std::memcpy(line.delayTimes(), times, sizeof(float) * kQuantumFrames);
        out.markNonSilent(c);
        line.process(source.channel(c), out.channel(c));
    }
}

bool DelayNode::automationIsIdle() {
    return delayTime.isIdle();
}

void DelayNode::processOnlyAudioParams() { delayTime.computeValues(scratch_, kQuantumFrames); }

}  // namespace lr8::wa
