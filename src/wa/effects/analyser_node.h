#pragma once

#include "wa/node.h"

namespace lr8::wa {

// Passes its input through unchanged at the end of the master chain; its
// long tail keeps it rendering for 32768 frames after the input falls silent.
class AnalyserNode : public Node {
public:
    explicit AnalyserNode(AudioGraph& graph);

    void checkNumberOfChannelsForInput(NodeInput& input) override;
    void process() override;
    double tailTime() const override;
};

}  // namespace lr8::wa
