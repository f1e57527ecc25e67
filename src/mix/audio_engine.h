#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "wa/audio_graph.h"
#include "wa/processor_node.h"

namespace lr8::wa {
class AnalyserNode;
class DynamicsCompressorNode;
class GainNode;
class Node;
}  // namespace lr8::wa

namespace lr8::mix {

class DrumSynth;
class EchoEffect;
class RenderPool;

// One instrument slot's chain: source -> out -> bus -> instrument master.
struct SlotRoute {
    // Absent until the engine bridge puts one in place.
    wa::ProcessorNode* source = nullptr;
    // End of the slot chain; the node the render pool processes.
    wa::GainNode* out = nullptr;
    // What out feeds while the slot is awake (the bus).
    wa::Node* target = nullptr;
    // True while out is disconnected from target.
    bool asleep = false;
    // The slot's level into the instrument master.
    wa::GainNode* bus = nullptr;
    double level = 1.0;
    bool muted = false;
};

// The system's sound engine: one node graph built into a fixed mixer. Four
// slot chains feed their buses, the drum machine and its echo feed the drum
// bus and its limiter, and everything meets in the instrument master, the
// sum limiter, the trim and the analyser in front of the Destination.
//
// render() runs on the audio thread only. Everything else runs with the
// graph mutex held by the caller (the constructor takes it itself). Shared by
// pointer between the audio device host and the engine bridge.
class AudioEngine {
public:
    static constexpr int kSlots = 4;

    AudioEngine(double sampleRate, double tempo);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    double sampleRate() const { return graph.sampleRate(); }
    // Seconds from rendering a frame to the device playing it, as the device
    // that plays this engine reports it. Any thread; the audio device host
    // sets it as the device starts.
    double outputLatency() const { return outputLatency_.load(std::memory_order_relaxed); }
    void setOutputLatency(double seconds) { outputLatency_.store(seconds, std::memory_order_relaxed); }

    // Audio thread: renders one quantum of 128 frames into left and right,
    // handing the awake slot chains and the drum branch to the pool's workers
    // when it has any running. Never waits for the graph mutex. A branch a
    // worker was late with is silent until the pool lets it go. Every call
    // gets the same pool, or none.
    void render(float* left, float* right, RenderPool* pool);
    // Before the device calls back, on the thread that opens it (the engine
    // host's warm-up): as render, but what a writer is changing in the graph
    // is waited for and rendered, not left for a later quantum.
    void renderWaiting(float* left, float* right, RenderPool* pool);

    // Connects (on) or disconnects (off) a slot's out from its bus; a
    // sleeping slot is neither pulled nor handed to the pool.
    void setSlotEnabled(int slot, bool on);
    // Replaces the slot's source; the old one lives until the next pre-render
    // that gets the graph mutex, which deletes it on the audio thread.
    void setSlotSource(int slot, wa::ProcessorNode::RenderFunction render);
    // Periodic housekeeping with the caller's clock in seconds.
    void update(double now);

    // Beats per minute; the engine bridge writes it before echo settings and
    // updates, and the echo reads it.
    double tempo;
    wa::AudioGraph graph;
    wa::GainNode* instrumentMaster = nullptr;
    wa::GainNode* drumBus = nullptr;
    wa::DynamicsCompressorNode* drumLimiter = nullptr;
    wa::DynamicsCompressorNode* sumLim = nullptr;
    wa::GainNode* sumTrim = nullptr;
    wa::AnalyserNode* analyser = nullptr;
    std::unique_ptr<EchoEffect> echo;
    std::unique_ptr<DrumSynth> drums;
    std::array<SlotRoute, kSlots> slots;

private:
    // The branches the pool may process in parallel: the slot chains, then
    // the drum branch.
    static constexpr int kDrumBranch = kSlots;
    static constexpr int kBranches = kSlots + 1;

    // First of every quantum: lets the pool take note of its late jobs that
    // ended.
    static void startPoolQuantum(RenderPool* pool);
    // After that: whether the pre-render may change the graph's rendering
    // state; not while a helper may still be inside a branch left late,
    // which reads that state (and may be inside a node a change deletes).
    static bool graphMayChange(const RenderPool* pool);
    // After the pre-render: the branches, then the Destination.
    void renderQuantum(float* left, float* right, RenderPool* pool);
    // The last node of a slot chain or of the drum branch.
    wa::Node* branchEnd(int branch) const;
    // The branches the pool holds as late jobs are heard as silence.
    void markBranchesRenderedElsewhere(const RenderPool* pool);
    void dispatchBranches(RenderPool& pool);
    void buildDrumBranch();
    void buildSlot(int slot);
    void buildMasterChain();
    void applyEchoDefaults();

    // Audio thread: how long each branch took in the last quantum.
    std::array<std::int64_t, kBranches> branchNanoseconds_{};
    std::atomic<double> outputLatency_{0.0};
};

}  // namespace lr8::mix
