#pragma once

#include "wa/audio_bus.h"
#include "wa/node.h"

namespace lr8::wa {

// The end of the graph: one input, no outputs, and its own stereo bus that
// AudioGraph::pullDestination mixes the input into.
class Destination : public Node {
public:
    explicit Destination(AudioGraph& graph);

    void process() override {}

    AudioBus& ownBus() { return bus_; }

private:
    AudioBus bus_{2};
};

}  // namespace lr8::wa
