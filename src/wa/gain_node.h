#pragma once

#include "wa/audio_param.h"
#include "wa/node.h"

namespace lr8::wa {

// Scales its input by an automatable gain; its output follows the input's
// channel count.
class GainNode : public Node {
public:
    explicit GainNode(AudioGraph& graph);

    void checkNumberOfChannelsForInput(NodeInput& input) override;
    void process() override;
    void processOnlyAudioParams() override;
    bool automationIsIdle() override;

    // Default 1, the whole float range, a-rate.
    AudioParam gain;

private:
    alignas(32) float gains_[kQuantumFrames];
};

}  // namespace lr8::wa
