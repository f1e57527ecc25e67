#include "mix/audio_engine.h"

#include <cmath>
#include <mutex>
#include <string>
#include <utility>

#include "json/lr8_assert.h"
#include "mix/drums/drum_synth.h"
#include "mix/echo_effect.h"
#include "mix/render_pool.h"
#include "mix/render_pool_denormals.h"
#include "wa/destination.h"
#include "wa/effects/analyser_node.h"
#include "wa/effects/compressor_kernel.h"
#include "wa/effects/dynamics_compressor_node.h"
#include "wa/gain_node.h"

namespace lr8::mix {

namespace {

// Settings of the two limiters.
constexpr wa::CompressorSettings kDrumLimiter{-3.0f, 6.0f, 12.0f, 0.001f, 0.1f};
constexpr wa::CompressorSettings kSumLimiter{-2.0f, 0.0f, 20.0f, 0.001f, 0.12f};

// The trim after the sum limiter, -1.14 dB.
constexpr double kSumTrimExponent = -0.057;
// The slots' out gain is a percentage of 100.
constexpr double kSlotOutPercent = 100.0;

// Echo defaults, applied through its setters in this order.
constexpr double kEchoDivision = 2;
constexpr double kEchoFeedback = 0.35;
constexpr double kEchoTone = 0.5;
constexpr double kEchoWow = 0.35;
constexpr double kEchoWet = 0.3;

wa::DynamicsCompressorNode* createLimiter(wa::AudioGraph& graph, const char* name,
                                          const wa::CompressorSettings& settings) {
    wa::DynamicsCompressorNode* limiter = graph.createCompressor();
    limiter->setName(name);
    limiter->threshold.setValue(settings.threshold);
    limiter->knee.setValue(settings.knee);
    limiter->ratio.setValue(settings.ratio);
    limiter->attack.setValue(settings.attack);
    limiter->release.setValue(settings.release);
    return limiter;
}

wa::GainNode* createNamedGain(wa::AudioGraph& graph, std::string name, double gain) {
    wa::GainNode* node = graph.createGain();
    node->setName(std::move(name));
    node->gain.setValue(static_cast<float>(gain));
    return node;
}

std::string slotNodeName(int slot, const char* suffix) { return "slot" + std::to_string(slot + 1) + suffix; }

}  // namespace

AudioEngine::AudioEngine(double sampleRate, double tempoBpm) : tempo(tempoBpm), graph(sampleRate) {
    std::lock_guard<std::mutex> lock(graph.mutex());
    instrumentMaster = createNamedGain(graph, "instrumentMaster", 1.0);
    buildDrumBranch();
    for (int slot = 0; slot < kSlots; ++slot) buildSlot(slot);
    buildMasterChain();
    applyEchoDefaults();
}

// Members go in reverse order: the drum machine, the echo, then the graph
// with every node.
AudioEngine::~AudioEngine() = default;

void AudioEngine::buildDrumBranch() {
    drumBus = createNamedGain(graph, "drumBus", 1.0);
    drumLimiter = createLimiter(graph, "drumLimiter", kDrumLimiter);
    graph.connect(drumBus, drumLimiter);
    graph.connect(drumLimiter, instrumentMaster);
    echo = std::make_unique<EchoEffect>(graph, tempo);
    graph.connect(echo->out, drumBus);
    // The limiter delays the drums (the echo too) by its look-ahead, which
    // the slots do not pass through: hits start that much earlier.
    const double lookAhead =
        wa::CompressorKernel::lookAheadFrames(static_cast<float>(graph.sampleRate())) / graph.sampleRate();
    drums = std::make_unique<DrumSynth>(graph, *drumBus, *echo->in, lookAhead);
}

void AudioEngine::buildSlot(int slot) {
    SlotRoute& route = slots[slot];
    route.bus = createNamedGain(graph, slotNodeName(slot, ".bus"), route.muted ? 0.0 : route.level);
    graph.connect(route.bus, instrumentMaster);

    route.out = createNamedGain(graph, slotNodeName(slot, ".out"), kSlotOutPercent / 100.0);
    route.target = route.bus;
    graph.connect(route.out, route.target);
}

void AudioEngine::buildMasterChain() {
    sumLim = createLimiter(graph, "sumLim", kSumLimiter);
    sumTrim = createNamedGain(graph, "sumTrim", std::pow(10.0, kSumTrimExponent));
    analyser = graph.createNode<wa::AnalyserNode>();
    analyser->setName("analyser");
    graph.connect(instrumentMaster, sumLim);
    graph.connect(sumLim, sumTrim);
    graph.connect(sumTrim, analyser);
    graph.connect(analyser, &graph.destination());
}

void AudioEngine::applyEchoDefaults() {
    echo->setDivision(kEchoDivision);
    echo->setFeedback(kEchoFeedback);
    echo->setTone(kEchoTone);
    echo->setWow(kEchoWow);
    echo->setWet(kEchoWet);
}

void AudioEngine::render(float* left, float* right, RenderPool* pool) {
    DenormalsOff denormalsOff;
    startPoolQuantum(pool);
    if (graphMayChange(pool)) graph.preRender();
    renderQuantum(left, right, pool);
}

void AudioEngine::renderWaiting(float* left, float* right, RenderPool* pool) {
    DenormalsOff denormalsOff;
    startPoolQuantum(pool);
    if (graphMayChange(pool)) graph.preRenderWaiting();
    renderQuantum(left, right, pool);
}

void AudioEngine::startPoolQuantum(RenderPool* pool) {
    if (pool != nullptr) pool->startQuantum();
}

// Otherwise the rendering state is kept, as when a writer holds the mutex.
bool AudioEngine::graphMayChange(const RenderPool* pool) { return pool == nullptr || !pool->lateJobRunning(); }

void AudioEngine::renderQuantum(float* left, float* right, RenderPool* pool) {
    markBranchesRenderedElsewhere(pool);
    if (pool != nullptr && pool->workerCount() > 0) {
        dispatchBranches(*pool);
        // What this dispatch left late is not this quantum's to read either.
        markBranchesRenderedElsewhere(pool);
    }
    graph.pullDestination(left, right);
}

wa::Node* AudioEngine::branchEnd(int branch) const {
    return branch == kDrumBranch ? static_cast<wa::Node*>(drumLimiter) : slots[branch].out;
}

void AudioEngine::markBranchesRenderedElsewhere(const RenderPool* pool) {
    for (int branch = 0; branch < kBranches; ++branch) {
        wa::Node* end = branchEnd(branch);
        end->setRenderedElsewhere(pool != nullptr && pool->holds(end));
    }
}

void AudioEngine::dispatchBranches(RenderPool& pool) {
    // At most the four slot chains and the drum branch: disjoint branches
    // that share no node. The longest of the last quantum goes first, so
    // that it starts at once and the short ones fill in around it.
    std::array<int, kBranches> order{};
    int count = 0;
    // A branch a helper still renders for an earlier quantum is left out.
    for (int slot = 0; slot < kSlots; ++slot) {
        if (slots[slot].out->output(0).isConnected() && !slots[slot].out->isRenderedElsewhere()) order[count++] = slot;
    }
    if (!drumLimiter->isRenderedElsewhere()) order[count++] = kDrumBranch;
    // Insertion sort: stable, and unlike std::stable_sort it never allocates.
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && branchNanoseconds_[order[j]] > branchNanoseconds_[order[j - 1]]; --j) {
            std::swap(order[j], order[j - 1]);
        }
    }
    std::array<wa::Node*, kBranches> jobs{};
    std::array<std::int64_t, kBranches> nanoseconds{};
    for (int i = 0; i < count; ++i) jobs[i] = branchEnd(order[i]);
    pool.dispatch(jobs.data(), count, nanoseconds.data());
    for (int i = 0; i < count; ++i) branchNanoseconds_[order[i]] = nanoseconds[i];
}

void AudioEngine::setSlotEnabled(int slot, bool on) {
    LR8_ASSERT(slot >= 0 && slot < kSlots);
    SlotRoute& route = slots[slot];
    if (on == !route.asleep) return;
    if (on) {
        graph.connect(route.out, route.target);
    } else {
        graph.disconnect(route.out);
    }
    route.asleep = !on;
}

void AudioEngine::setSlotSource(int slot, wa::ProcessorNode::RenderFunction render) {
    LR8_ASSERT(slot >= 0 && slot < kSlots);
    SlotRoute& route = slots[slot];
    if (route.source != nullptr) graph.removeNode(route.source);
    route.source = graph.createNode<wa::ProcessorNode>(2, std::move(render));
    route.source->setName(slotNodeName(slot, ".source"));
    graph.connect(route.source, route.out);
}

void AudioEngine::update(double now) {
    echo->update(now);
    drums->cleanup();
}

}  // namespace lr8::mix
