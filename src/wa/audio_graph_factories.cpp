// The factories of the node kinds that live in their own files, kept apart so
// that the graph core does not depend on every kind.

#include "wa/audio_graph.h"
#include "wa/filters/biquad_filter_node.h"
#include "wa/effects/dynamics_compressor_node.h"

namespace lr8::wa {

DynamicsCompressorNode* AudioGraph::createCompressor() { return createNode<DynamicsCompressorNode>(); }

BiquadFilterNode* AudioGraph::createBiquad() { return createNode<BiquadFilterNode>(); }

}  // namespace lr8::wa
