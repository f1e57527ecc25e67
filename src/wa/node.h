#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "json/lr8_assert.h"
#include "wa/audio_bus.h"
#include "wa/rendering_list.h"

namespace lr8::wa {

class AudioGraph;
class AudioParam;
class Node;
class NodeOutput;

// How an input derives its channel count from its connections.
enum class ChannelCountMode : int { Max = 0, ClampedMax = 1, Explicit = 2 };

// One input of a node. The writer-side connection list changes only under the
// graph mutex; the audio thread reads only the rendering copy that pre-render
// takes of it.
class alignas(32) NodeInput {
public:
    explicit NodeInput(Node& owner);
    NodeInput(const NodeInput&) = delete;
    NodeInput& operator=(const NodeInput&) = delete;

    Node& owner() const { return owner_; }

    // Processes the input's sources for this quantum and returns the bus that
    // holds the input's data (see bus()).
    AudioBus& pull();
    // After pulling: the single source's bus when the input has exactly one
    // rendering connection and its owner is in Max mode, else the own bus.
    AudioBus& bus();
    AudioBus& ownBus() { return bus_; }

    // Explicit: the owner's channelCount. Otherwise the most channels among
    // the connected outputs (at least 1), limited by channelCount in ClampedMax.
    int computedNumberOfChannels() const;
    // Sets the own bus to the computed channel count.
    void updateNumberOfChannels();

    // Audio thread: whether any source is connected as of the last pre-render.
    bool isConnected() const { return !renderingConnections_.items().empty(); }
    const std::vector<NodeOutput*>& connections() const { return connections_; }
    const std::vector<NodeOutput*>& renderingConnections() const { return renderingConnections_.items(); }
    // Audio thread: every rendering source is asleep (true without any).
    bool sourcesAreAsleep() const;

private:
    friend class AudioGraph;
    bool readsSourceDirectly() const;

    Node& owner_;
    std::vector<NodeOutput*> connections_;
    RenderingList<NodeOutput*> renderingConnections_;
    AudioBus bus_{1};
};

// One output of a node, with the bus the node renders into.
class alignas(32) NodeOutput {
public:
    NodeOutput(Node& owner, int numberOfChannels);
    NodeOutput(const NodeOutput&) = delete;
    NodeOutput& operator=(const NodeOutput&) = delete;

    Node& owner() const { return owner_; }
    AudioBus& bus() { return bus_; }
    const AudioBus& bus() const { return bus_; }

    int numberOfChannels() const { return numberOfChannels_; }
    // Graph mutex held (channel-count update): changes the bus and lets every
    // connected input's owner re-check that input's channel count.
    void setNumberOfChannels(int n);

    // As of the last pre-render: how many inputs this feeds.
    int renderingInputCount() const { return renderingInputCount_; }
    bool isConnected() const { return renderingInputCount_ > 0 || renderingParamCount_ > 0; }

    const std::vector<NodeInput*>& inputs() const { return inputs_; }
    const std::vector<AudioParam*>& params() const { return params_; }

private:
    friend class AudioGraph;
    friend class AudioParam;

    Node& owner_;
    int numberOfChannels_;
    AudioBus bus_;
    std::vector<NodeInput*> inputs_;
    std::vector<AudioParam*> params_;
    int renderingInputCount_ = 0;
    int renderingParamCount_ = 0;
    // Channel count at the start of a channel-count update pass.
    int numberOfChannelsAtPassStart_ = 0;
};

// Base of every node of the graph. Nodes are owned by their AudioGraph, which
// deletes them; take a node out only with AudioGraph::removeNode.
//
// The settings below are written under the graph mutex and read while
// rendering, hence atomics.
class Node {
public:
    Node(AudioGraph& graph, int numberOfInputs, int numberOfOutputs, int outputChannelCount);
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Frees the node's own inputs and outputs only; it does not unlink the
    // node from other nodes.
    virtual ~Node();
    // The base sets the input's bus to its computed channel count. Kinds whose
    // output follows their input also change the output's channel count.
    virtual void checkNumberOfChannelsForInput(NodeInput& input);
    // Renders one quantum from the input buses into the output buses.
    virtual void process() = 0;
    // Called instead of process() while the node propagates silence, so
    // that parameter automation keeps time.
    virtual void processOnlyAudioParams();
    // Makes every input's data ready for this quantum.
    virtual void pullInputs();
    // Seconds of sound after the input falls silent.
    virtual double tailTime() const;
    // Seconds between input and output.
    virtual double latencyTime() const;
    // True once graph time is past the last sound plus latency and tail.
    virtual bool propagatesSilence() const;
    // Whether processOnlyAudioParams() would change nothing: every parameter
    // it computes holds one value and has no connected inputs. Kinds whose
    // processOnlyAudioParams() computes nothing keep the default (true).
    virtual bool automationIsIdle();

    // Processes the node at most once per quantum (the per-quantum cache).
    void processIfNecessary();

    // Audio thread: the node propagated silence, will go on doing so until
    // something wakes it, and all its outputs hold silence, so that
    // processing it would change nothing. Its consumers skip it.
    bool isAsleep() const { return asleep_ && wakes_.load(std::memory_order_acquire) == asleepAt_; }
    // Asks the cache for what isAsleep() reads, ahead of the call.
    void prefetchSleepState() const { __builtin_prefetch(&asleep_); }
    // Audio thread: while set, another thread may still be inside the node,
    // rendering an earlier quantum. Its consumers neither process it nor
    // read its outputs or its sleep state: they hear silence from it, and
    // do not fall asleep on it, so that they pull it again once it is clear.
    bool isRenderedElsewhere() const { return renderedElsewhere_; }
    void setRenderedElsewhere(bool elsewhere) { renderedElsewhere_ = elsewhere; }
    // Graph mutex held: something that may end the node's silence changed
    // (a schedule, a start, a new connection). Wakes the node and every node
    // downstream of it, since those stopped pulling it while it slept.
    void wake();

    AudioGraph& graph() const { return graph_; }
    double sampleRate() const;

    int numberOfInputs() const { return static_cast<int>(inputs_.size()); }
    int numberOfOutputs() const { return static_cast<int>(outputs_.size()); }
    NodeInput& input(int index) {
        LR8_ASSERT(index >= 0 && index < static_cast<int>(inputs_.size()));
        return *inputs_[index];
    }
    NodeOutput& output(int index) {
        LR8_ASSERT(index >= 0 && index < static_cast<int>(outputs_.size()));
        return *outputs_[index];
    }

    int channelCount() const { return channelCount_.load(std::memory_order_relaxed); }
    void setChannelCount(int count) { channelCount_.store(count, std::memory_order_relaxed); }
    ChannelCountMode channelCountMode() const { return channelCountMode_.load(std::memory_order_relaxed); }
    void setChannelCountMode(ChannelCountMode mode) { channelCountMode_.store(mode, std::memory_order_relaxed); }
    ChannelInterpretation channelInterpretation() const {
        return channelInterpretation_.load(std::memory_order_relaxed);
    }
    void setChannelInterpretation(ChannelInterpretation interpretation) {
        channelInterpretation_.store(interpretation, std::memory_order_relaxed);
    }

    // Never read while rendering.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // End time of the last quantum in which some input carried sound; -1 before.
    double lastNonSilentTime() const { return lastNonSilentTime_; }

private:
    friend class AudioGraph;

    bool anyInputHasSound();
    void silenceConnectedOutputs();
    // After a silent quantum: nothing can end the silence short of a wake.
    bool maySleep();

    std::atomic<int> channelCount_{2};
    std::atomic<ChannelCountMode> channelCountMode_{ChannelCountMode::Max};
    std::atomic<ChannelInterpretation> channelInterpretation_{ChannelInterpretation::Speakers};
    std::string name_;
    AudioGraph& graph_;
    std::vector<std::unique_ptr<NodeInput>> inputs_;
    std::vector<std::unique_ptr<NodeOutput>> outputs_;
    // The first frame of the quantum last processed (none yet: the largest).
    std::uint64_t lastRenderFrame_ = UINT64_MAX;
    // Bumped by wake() (control side); the sleeping node remembers the count
    // it fell asleep at, so any later wake ends its sleep.
    std::atomic<std::uint32_t> wakes_{0};
    std::uint32_t asleepAt_ = 0;
    bool asleep_ = false;
    bool renderedElsewhere_ = false;
    // Control side: the wake walk that last visited the node.
    std::uint64_t wakeWalk_ = 0;
    double lastNonSilentTime_ = -1.0;
};

}  // namespace lr8::wa
