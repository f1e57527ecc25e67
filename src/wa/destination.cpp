/*
 * Sets up the graph's end node to take its input as explicit stereo with speaker mixing.
 */
#include "wa/destination.h"

namespace lr8::wa {

Destination::Destination(AudioGraph& graph) : Node(graph, 1, 0, 2) {
    setChannelCount(2);
    setChannelCountMode(ChannelCountMode::Explicit);
    setChannelInterpretation(ChannelInterpretation::Speakers);
    input(0).ownBus().setNumberOfChannels(2);
}

}  // namespace lr8::wa
