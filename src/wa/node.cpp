/*
 * Renders the graph by pulling: processing a node first pulls its inputs, and each input processes
 * its sources, so sound arrives from the far end of the graph before the node itself runs. A node
 * renders at most once per quantum, keyed on the graph's current frame, and one that has gone
 * silent may sleep until a wake. Channel counts spread from outputs to inputs: a changed output
 * makes the owners of its connected inputs check theirs again.
 */
#include "wa/node.h"

#include <algorithm>

#include "wa/audio_graph.h"

namespace lr8::wa {

namespace {
int clampChannels(int n) { return std::clamp(n, 1, AudioBus::kMaxChannels); }
}  // namespace

// ---- NodeInput ----

NodeInput::NodeInput(Node& owner) : owner_(owner) {}

bool NodeInput::readsSourceDirectly() const {
    // Only Max mode can hand on the source's bus untouched, since the input then wants the
    // channels its one source has. The other modes may ask for a different count, so they mix into
    // the own bus.
    return renderingConnections_.items().size() == 1 && owner_.channelCountMode() == ChannelCountMode::Max &&
           !renderingConnections_.items().front()->owner().isRenderedElsewhere();
}

AudioBus& NodeInput::pull() {
    const std::vector<NodeOutput*>& sources = renderingConnections_.items();
    if (readsSourceDirectly()) {
        // A sleeping source returns from this call at once, and its bus already holds silence.
        sources.front()->owner().processIfNecessary();
        return sources.front()->bus();
    }
    bus_.zero();
    const ChannelInterpretation interpretation = owner_.channelInterpretation();
    // Sources asleep for a while are cold in the cache: ask for all their
    // sleep flags at once rather than waiting for each in turn.
    for (NodeOutput* source : sources) source->owner().prefetchSleepState();
    for (NodeOutput* source : sources) {
        // A sleeping source's bus holds silence, which adds nothing; one
        // rendered elsewhere is not this thread's to read.
        Node& node = source->owner();
        if (node.isRenderedElsewhere() || node.isAsleep()) continue;
        node.processIfNecessary();
        bus_.sumFrom(source->bus(), interpretation);
    }
    return bus_;
}

bool NodeInput::sourcesAreAsleep() const {
    for (const NodeOutput* source : renderingConnections_.items()) {
        const Node& node = source->owner();
        if (node.isRenderedElsewhere() || !node.isAsleep()) return false;
    }
    return true;
}

AudioBus& NodeInput::bus() { return readsSourceDirectly() ? renderingConnections_.items().front()->bus() : bus_; }

int NodeInput::computedNumberOfChannels() const {
    const ChannelCountMode mode = owner_.channelCountMode();
    if (mode == ChannelCountMode::Explicit) return clampChannels(owner_.channelCount());
    int count = 1;
    for (const NodeOutput* source : connections_) count = std::max(count, source->numberOfChannels());
    // Sources of 1 and 2 channels with a channelCount of 1 come to 1 channel here; without the
    // limit the count would be 2.
    if (mode == ChannelCountMode::ClampedMax) count = std::min(count, owner_.channelCount());
    return clampChannels(count);
}

void NodeInput::updateNumberOfChannels() { bus_.setNumberOfChannels(computedNumberOfChannels()); }

// ---- NodeOutput ----

NodeOutput::NodeOutput(Node& owner, int numberOfChannels)
    : owner_(owner), numberOfChannels_(clampChannels(numberOfChannels)), bus_(numberOfChannels_) {}

void NodeOutput::setNumberOfChannels(int n) {
    n = clampChannels(n);
    // Stopping at an unchanged count is what ends the spread through the graph. The new count is
    // stored before the inputs are told, because computedNumberOfChannels() reads it back.
    if (n == numberOfChannels_) return;
    numberOfChannels_ = n;
    bus_.setNumberOfChannels(n);
    for (NodeInput* input : inputs_) input->owner().checkNumberOfChannelsForInput(*input);
}

// ---- Node ----

Node::Node(AudioGraph& graph, int numberOfInputs, int numberOfOutputs, int outputChannelCount) : graph_(graph) {
    inputs_.reserve(numberOfInputs);
    for (int i = 0; i < numberOfInputs; ++i) inputs_.push_back(std::make_unique<NodeInput>(*this));
    outputs_.reserve(numberOfOutputs);
    for (int i = 0; i < numberOfOutputs; ++i)
        outputs_.push_back(std::make_unique<NodeOutput>(*this, outputChannelCount));
}

Node::~Node() = default;

void Node::checkNumberOfChannelsForInput(NodeInput& input) { input.updateNumberOfChannels(); }

void Node::processOnlyAudioParams() {}

void Node::pullInputs() {
    for (auto& input : inputs_) input->pull();
}

double Node::tailTime() const { return 0.0; }

double Node::latencyTime() const { return 0.0; }

bool Node::automationIsIdle() { return true; }

// After sound that ended at 1.0 s, with a tail of 0.5 s and no latency, the node renders until the
// clock has passed 1.5 s. Before any sound the -1 start value makes a node without tail or latency
// silent from time 0.
bool Node::propagatesSilence() const { return graph_.currentTime() > lastNonSilentTime_ + latencyTime() + tailTime(); }

double Node::sampleRate() const { return graph_.sampleRate(); }

bool Node::anyInputHasSound() {
    for (auto& input : inputs_) {
        if (!input->bus().isSilent()) return true;
    }
    return false;
}

void Node::silenceConnectedOutputs() {
    for (auto& output : outputs_) {
        if (output->isConnected()) output->bus().zero();
    }
}

bool Node::maySleep() {
    for (auto& input : inputs_) {
        if (!input->sourcesAreAsleep()) return false;
    }
    // Every output, connected or not: one connected later must read silence.
    for (auto& output : outputs_) {
        // silenceConnectedOutputs() skips unconnected outputs, so one that still holds sound keeps
        // the node awake.
        if (!output->bus().isSilent()) return false;
    }
    return automationIsIdle();
}

void Node::wake() { graph_.wakeDownstream(*this); }

void Node::processIfNecessary() {
    if (isAsleep()) return;
    const std::uint64_t frame = graph_.currentFrame();
    if (lastRenderFrame_ == frame) return;
    // Marked before the pull, so that a node reached again through a second consumer or a loop of
    // connections returns above instead of rendering twice or recursing without end.
    lastRenderFrame_ = frame;
    // Read before the sources are looked at: a wake that comes later keeps
    // the node from sleeping through it.
    const std::uint32_t wakes = wakes_.load(std::memory_order_acquire);
    asleep_ = false;

    pullInputs();
    const bool hasSound = anyInputHasSound();
    if (!hasSound && propagatesSilence()) {
        silenceConnectedOutputs();
        processOnlyAudioParams();
        // Asked only after the outputs are zeroed and the automation is computed, since the answer
        // depends on both.
        if (maySleep()) {
            asleep_ = true;
            asleepAt_ = wakes;
        }
        return;
    }
    for (auto& output : outputs_) {
        // Raised ahead of process(), so that a node writing straight into its channels need not
        // mark them itself.
        for (int c = 0; c < output->numberOfChannels(); ++c) output->bus().markNonSilent(c);
    }
    process();
    // The time is the quantum's end: at 48000 Hz, sound in the quantum starting at frame 0 gives
    // 128 / 48000, about 0.0027 s. A node without inputs never moves it, so whether it renders
    // hinges on its tail, its latency or its own propagatesSilence().
    if (hasSound) lastNonSilentTime_ = static_cast<double>(frame + kQuantumFrames) / graph_.sampleRate();
}

}  // namespace lr8::wa
