#pragma once

#include <functional>

#include "wa/node.h"

namespace lr8::wa {

// The source through which code outside the graph writes audio into it. The
// render function gets the output's channel pointers (zeroed, 128 frames
// each) and the channel count, once per quantum. Its infinite tail means the
// node is processed every quantum.
class ProcessorNode : public Node {
public:
    using RenderFunction = std::function<void(float* const* channels, int channelCount)>;

    // renderFunction must not be empty.
    ProcessorNode(AudioGraph& graph, int channelCount, RenderFunction renderFunction);

    void process() override;
    double tailTime() const override;

private:
    RenderFunction render_;
};

}  // namespace lr8::wa
