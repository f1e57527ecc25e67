#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace lr8::wa {

class AudioParam;
class BiquadFilterNode;
class Destination;
class DynamicsCompressorNode;
class GainNode;
class Node;

// The node graph of one audio engine: owns every node, renders quanta of 128
// frames by pulling from the Destination.
//
// Writers lock mutex() (blocking) around every change of topology, of the
// node list and of node settings. The audio thread only try-locks it in
// preRender() and keeps the previous rendering state when it is busy.
class AudioGraph {
public:
    explicit AudioGraph(double sampleRate);
    ~AudioGraph();
    AudioGraph(const AudioGraph&) = delete;
    AudioGraph& operator=(const AudioGraph&) = delete;

    double sampleRate() const { return sampleRate_; }
    // Frames rendered since construction; advanced by 128 after each quantum.
    std::uint64_t currentFrame() const { return frameCounter_.load(std::memory_order_acquire); }
    // currentFrame() / sampleRate(): during a quantum, the quantum's start.
    double currentTime() const { return static_cast<double>(currentFrame()) / sampleRate_; }
    std::mutex& mutex() { return mutex_; }
    bool isClosing() const { return closing_.load(std::memory_order_relaxed); }
    Destination& destination() { return *destination_; }

    // Node creation (graph mutex held): the graph takes ownership.
    GainNode* createGain();
    DynamicsCompressorNode* createCompressor();
    BiquadFilterNode* createBiquad();
    // Constructs NodeKind(*this, args...) and appends it to the node list.
    template <class NodeKind, class... Args>
    NodeKind* createNode(Args&&... args) {
        auto node = std::make_unique<NodeKind>(*this, std::forward<Args>(args)...);
        NodeKind* raw = node.get();
        addNode(std::move(node));
        return raw;
    }
    // Appends a node built elsewhere; returns it, non-owning.
    Node* addNode(std::unique_ptr<Node> node);

    // Topology (graph mutex held). Null nodes and missing indexes are ignored;
    // repeating a connection changes nothing.
    void connect(Node* source, Node* destination, int outputIndex = 0, int inputIndex = 0);
    void connectParam(Node* source, AudioParam* param, int outputIndex = 0);
    // Removes every connection from every output of the node.
    void disconnect(Node* node);
    // Removes only the connections from source's outputs to destination's inputs.
    void disconnect(Node* source, Node* destination);
    // Unlinks the node from everything; it is deleted by the next pre-render
    // that gets the lock (never by the caller).
    void removeNode(Node* node);

    // Audio thread, start of every quantum: takes the changes made since the
    // last one when the mutex is free, and keeps the previous state when not.
    void preRender();
    // The same on a thread that may wait, before the device calls back (the
    // engine host's warm-up): waits for the mutex, so that what a writer is
    // changing is in the quantum.
    void preRenderWaiting();
    // Audio thread: renders one quantum into two arrays of 128 floats.
    void pullDestination(float* left, float* right);

    // Graph mutex held (control side or pre-render): wakes the node and
    // everything downstream of it (see Node::wake).
    void wakeDownstream(Node& node);

    // Called by AudioParam's constructor and destructor.
    void registerParam(AudioParam* param);
    void unregisterParam(AudioParam* param);

private:
    void markDirty() { dirty_.store(true, std::memory_order_relaxed); }
    // Mutex held: the rendering copies of what changed, and the removed nodes go.
    void takeChanges();
    void updateChannelCounts();
    void takeRenderingCopies();

    const double sampleRate_;
    std::atomic<std::uint64_t> frameCounter_{0};
    std::mutex mutex_;
    std::atomic<bool> dirty_{true};
    std::atomic<bool> closing_{false};
    std::vector<AudioParam*> params_;
    void wakeFrom(Node& node, std::uint64_t walk);

    // A number per wake walk, so that loops are visited once.
    std::uint64_t wakeWalks_ = 0;
    std::vector<std::unique_ptr<Node>> nodes_;
    std::vector<std::unique_ptr<Node>> deletionQueue_;
    Destination* destination_ = nullptr;
};

}  // namespace lr8::wa
