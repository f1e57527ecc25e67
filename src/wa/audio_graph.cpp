/*
 * Keeps two views of the node graph, the connections that writers edit under the mutex and the
 * copies that rendering reads, and brings the second up to date at the start of a quantum. Edits
 * change the lists at both ends of a link and set the dirty flag; takeChanges then settles the
 * channel counts, refreshes the copies, wakes nodes that gained a source and only after that
 * deletes removed nodes. pullDestination renders by pulling the destination's input, then advances
 * the frame counter that gives the current time.
 */
#include "wa/audio_graph.h"

#include <algorithm>
#include <cstring>

#include "wa/audio_param.h"
#include "wa/destination.h"
#include "wa/gain_node.h"
#include "wa/node.h"

namespace lr8::wa {

namespace {

template <class T>
void eraseValue(std::vector<T>& list, const T& value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

template <class T>
bool contains(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A channel-count update gives up after this many passes (feedback loops).
constexpr int kMaxChannelCountPasses = 16;

}  // namespace

AudioGraph::AudioGraph(double sampleRate) : sampleRate_(sampleRate) { destination_ = createNode<Destination>(); }

AudioGraph::~AudioGraph() {
    // Set before any node dies: AudioParam's destructor returns at once when it sees it, and so
    // does not reach into outputs that may already be gone.
    closing_.store(true, std::memory_order_relaxed);
    deletionQueue_.clear();
    for (auto& node : nodes_) node.reset();
}

// createCompressor and createBiquad are in audio_graph_factories.cpp.
GainNode* AudioGraph::createGain() { return createNode<GainNode>(); }

Node* AudioGraph::addNode(std::unique_ptr<Node> node) {
    Node* raw = node.get();
    if (!raw) return nullptr;
    nodes_.push_back(std::move(node));
    markDirty();
    return raw;
}

// A fresh number makes every node count as unvisited, with no marks to clear first.
void AudioGraph::wakeDownstream(Node& node) { wakeFrom(node, ++wakeWalks_); }

// Depth first, each node before the nodes it feeds: a render that sees a
// node's wake then sees the wake of the source it was reached from.
// Recursive, so that pre-render may wake without allocating.
void AudioGraph::wakeFrom(Node& node, std::uint64_t walk) {
    // Ends feedback loops, and wakes a node reached by two paths only once per walk.
    if (node.wakeWalk_ == walk) return;
    node.wakeWalk_ = walk;
    node.wakes_.fetch_add(1, std::memory_order_release);
    for (auto& output : node.outputs_) {
        for (NodeInput* input : output->inputs_) wakeFrom(input->owner(), walk);
        for (AudioParam* param : output->params_) {
            if (param->owner() != nullptr) wakeFrom(*param->owner(), walk);
        }
    }
}

void AudioGraph::connect(Node* source, Node* destination, int outputIndex, int inputIndex) {
    if (!source || !destination) return;
    if (outputIndex < 0 || outputIndex >= source->numberOfOutputs()) return;
    if (inputIndex < 0 || inputIndex >= destination->numberOfInputs()) return;
    NodeOutput* output = &source->output(outputIndex);
    NodeInput* input = &destination->input(inputIndex);
    // Both ends of a link are edited together, so looking at one end is enough to find a repeat.
    if (contains(input->connections_, output)) return;
    input->connections_.push_back(output);
    // Room is made here, on the writer's side, so that taking the copy in pre-render need not
    // allocate on the audio thread.
    input->renderingConnections_.reserve(input->connections_.size());
    output->inputs_.push_back(input);
    markDirty();
}

void AudioGraph::connectParam(Node* source, AudioParam* param, int outputIndex) {
    if (!source || !param) return;
    if (outputIndex < 0 || outputIndex >= source->numberOfOutputs()) return;
    NodeOutput* output = &source->output(outputIndex);
    if (contains(param->connections_, output)) return;
    param->connections_.push_back(output);
    param->renderingConnections_.reserve(param->connections_.size());
    output->params_.push_back(param);
    markDirty();
}

void AudioGraph::disconnect(Node* node) {
    if (!node) return;
    for (int o = 0; o < node->numberOfOutputs(); ++o) {
        NodeOutput* output = &node->output(o);
        for (NodeInput* input : output->inputs_) {
            eraseValue(input->connections_, output);
            input->renderingConnections_.reserve(input->connections_.size());
        }
        for (AudioParam* param : output->params_) {
            eraseValue(param->connections_, output);
            param->renderingConnections_.reserve(param->connections_.size());
        }
        // Cleared only after both loops, which are still walking these lists while they unlink the
        // far ends.
        output->inputs_.clear();
        output->params_.clear();
    }
    markDirty();
}

void AudioGraph::disconnect(Node* source, Node* destination) {
    if (!source || !destination) return;
    for (int o = 0; o < source->numberOfOutputs(); ++o) {
        NodeOutput* output = &source->output(o);
        for (int i = 0; i < destination->numberOfInputs(); ++i) {
            NodeInput* input = &destination->input(i);
            // Each output and input pair is tried, and erasing a link that is not there does
            // nothing. Connections to the destination's parameters are not touched.
            eraseValue(input->connections_, output);
            input->renderingConnections_.reserve(input->connections_.size());
            eraseValue(output->inputs_, input);
        }
    }
    markDirty();
}

void AudioGraph::removeNode(Node* node) {
    if (!node) return;
    // This drops only what the node feeds. The loop below drops what feeds its inputs, whose
    // sources would otherwise keep pointers to them after deletion. Sources connected to a
    // parameter are unlinked by the parameter's own destructor.
    disconnect(node);
    for (int i = 0; i < node->numberOfInputs(); ++i) {
        NodeInput* input = &node->input(i);
        for (NodeOutput* output : input->connections_) eraseValue(output->inputs_, input);
        input->connections_.clear();
    }
    // The Destination is unlinked like any node but stays: the graph renders
    // into it for its whole life.
    auto it = std::find_if(nodes_.begin(), nodes_.end(), [node](const auto& owned) { return owned.get() == node; });
    if (it != nodes_.end() && node != destination_) {
        // Ownership moves to the queue instead of ending here, because the rendering copies may
        // name the node until the next takeChanges.
        deletionQueue_.push_back(std::move(*it));
        nodes_.erase(it);
    }
    markDirty();
}

void AudioGraph::registerParam(AudioParam* param) {
    param->graphSlot_ = params_.size();
    params_.push_back(param);
    markDirty();
}

// The list's order does not matter: the last parameter takes the leaving
// one's slot, so that removing a voice of many nodes is not quadratic.
void AudioGraph::unregisterParam(AudioParam* param) {
    // With five parameters and slot 1 leaving, the one in slot 4 moves to slot 1 and four remain.
    // When the last one leaves, it is written over itself and popped.
    AudioParam* last = params_.back();
    params_[param->graphSlot_] = last;
    last->graphSlot_ = param->graphSlot_;
    params_.pop_back();
    markDirty();
}

void AudioGraph::preRender() {
    // When a writer holds the mutex, dirty_ and the deletion queue stay as they are, so the
    // changes are taken in a later quantum.
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (lock.owns_lock()) takeChanges();
}

void AudioGraph::preRenderWaiting() {
    const std::lock_guard<std::mutex> lock(mutex_);
    takeChanges();
}

void AudioGraph::takeChanges() {
    if (dirty_.load(std::memory_order_relaxed)) {
        updateChannelCounts();
        takeRenderingCopies();
        // Reset before the queue is emptied: a parameter destroyed with its node unregisters and
        // marks the graph dirty again, so that the next pre-render recounts the outputs that fed
        // it.
        dirty_.store(false, std::memory_order_relaxed);
    }
    // Deleted here, on the audio thread and after the copies above, so that
    // no rendering copy can still refer to them.
    deletionQueue_.clear();
}

void AudioGraph::updateChannelCounts() {
    // A node checked before its source in list order still sees the source's old channel count, so
    // a change may need several passes to travel down a chain. The loop ends at the first pass
    // that leaves every output with the count it started with.
    for (int pass = 0; pass < kMaxChannelCountPasses; ++pass) {
        bool anyOutput = false;
        for (auto& node : nodes_) {
            for (int o = 0; o < node->numberOfOutputs(); ++o) {
                NodeOutput& output = node->output(o);
                output.numberOfChannelsAtPassStart_ = output.numberOfChannels();
                anyOutput = true;
            }
        }
        for (auto& node : nodes_) {
            for (int i = 0; i < node->numberOfInputs(); ++i) node->checkNumberOfChannelsForInput(node->input(i));
        }
        if (!anyOutput) return;
        bool changed = false;
        for (auto& node : nodes_) {
            for (int o = 0; o < node->numberOfOutputs(); ++o) {
                const NodeOutput& output = node->output(o);
                changed = changed || output.numberOfChannels() != output.numberOfChannelsAtPassStart_;
            }
        }
        if (!changed) return;
    }
}

void AudioGraph::takeRenderingCopies() {
    for (auto& node : nodes_) {
        for (int i = 0; i < node->numberOfInputs(); ++i) {
            NodeInput& input = node->input(i);
            // A sleeping node does not pull its sources: one that gained a
            // source wakes (and so does everything it feeds).
            if (input.renderingConnections_.refresh(input.connections_)) wakeDownstream(*node);
        }
        for (int o = 0; o < node->numberOfOutputs(); ++o) {
            NodeOutput& output = node->output(o);
            // Rendering gets plain numbers, as the lists themselves may be edited by a writer
            // while a quantum is being rendered.
            output.renderingInputCount_ = static_cast<int>(output.inputs_.size());
            output.renderingParamCount_ = static_cast<int>(output.params_.size());
        }
    }
    // A parameter without an owner gets its new copy too, but has no node to wake.
    for (AudioParam* param : params_) {
        if (param->renderingConnections_.refresh(param->connections_) && param->owner() != nullptr)
            wakeDownstream(*param->owner());
    }
}

void AudioGraph::pullDestination(float* left, float* right) {
    AudioBus& bus = destination_->input(0).pull();
    AudioBus& own = destination_->ownBus();
    // The copy also mixes the input up or down to the channel count of the destination's own bus.
    own.copyFrom(bus);
    std::memcpy(left, own.channel(0), sizeof(float) * kQuantumFrames);
    // A mono bus is sent to both sides.
    std::memcpy(right, own.channel(own.numberOfChannels() >= 2 ? 1 : 0), sizeof(float) * kQuantumFrames);
    // Advanced last, so that nodes pulled above see the start of this quantum as the current time.
    // After three quanta the counter is 384, which is 8 ms at 48000 Hz.
    frameCounter_.fetch_add(kQuantumFrames, std::memory_order_acq_rel);
}

}  // namespace lr8::wa
