/*
 * Shapes each channel through the curve while the settings may change on another thread. The
 * setters publish mode, latency and tail time through atomics and leave the clearing of sampler
 * histories as a pending request. process() reads the mode, takes over that request, and then
 * gives each channel in use to its own kernel. The samplers must be created and flagged ready
 * before a mode that needs them is stored.
 */
#include "wa/effects/wave_shaper_node.h"

#include <algorithm>
#include <limits>

#include "wa/audio_graph.h"
#include "wa/effects/wave_shaper_curve.h"

namespace lr8::wa {

namespace {

// Frames of delay of each stage: half of each sampler's kernel.
constexpr int kLatency2xFrames = UpSampler::kLatencyFrames + DownSampler::kLatencyFrames;
// The 4x pair runs at twice the rate, so its delay counts half.
constexpr int kLatency4xFrames = kLatency2xFrames + kLatency2xFrames / 2;

}  // namespace

WaveShaperNode::WaveShaperNode(AudioGraph& graph) : Node(graph, 1, 1, 1) {}

void WaveShaperNode::setCurve(const std::vector<float>& curve) {
    if (&curve != &curve_) curve_ = curve;
    // A curve that is non-zero at 0 turns silent input into a steady output that does not end with
    // the input; an empty curve leaves silence silent.
    const float atZero = curve_.empty() ? 0.0f : curveValueAt(curve_.data(), static_cast<int>(curve_.size()), 0.0f);
    tailTime_.store(atZero != 0.0f ? std::numeric_limits<double>::infinity() : 0.0, std::memory_order_relaxed);
    // A longer tail may end a silence.
    wake();
}

void WaveShaperNode::setOversample(int mode) {
    int clear = kClearNothing;
    if (mode == kOverSampleNone) {
        clear = kClearAll;
    } else {
        for (auto& kernel : kernels_) kernel.createSamplers();
        samplersReady_.store(true, std::memory_order_release);
        if (mode == kOverSample2x) clear = kClear4x;
    }
    // Requests add up until a quantum takes them: none followed by 2x gives 3 | 1 = 3, so all
    // samplers are still cleared.
    pendingClear_.fetch_or(clear, std::memory_order_relaxed);
    // Release: the audio thread sees the samplers before it sees the mode.
    oversample_.store(mode, std::memory_order_release);

    int latencyFrames = 0;
    if (mode == kOverSample2x) latencyFrames = kLatency2xFrames;
    if (mode == kOverSample4x) latencyFrames = kLatency4xFrames;
    latency_.store(latencyFrames / graph().sampleRate(), std::memory_order_relaxed);
    wake();
}

void WaveShaperNode::checkNumberOfChannelsForInput(NodeInput& input) {
    const int channels = input.computedNumberOfChannels();
    if (channels != output(0).numberOfChannels()) {
        output(0).setNumberOfChannels(channels);
        // Fresh kernels start from silence.
        kernelChannels_ = channels;
        for (auto& kernel : kernels_) kernel.clearSamplers();
    }
    Node::checkNumberOfChannelsForInput(input);
}

void WaveShaperNode::pullInputs() { input(0).pull(); }

void WaveShaperNode::process() {
    NodeInput& in = input(0);
    if (!in.isConnected()) in.bus().zero();
    // Read ahead of the request below: a quantum that sees a new mode then also sees the clearing
    // stored before it.
    const int mode = oversample();
    // While the flag is unset the request stays pending, because the control side may still be
    // creating the samplers.
    const int clear = samplersReady_.load(std::memory_order_acquire)
                          ? pendingClear_.exchange(kClearNothing, std::memory_order_acquire)
                          : kClearNothing;
    for (auto& kernel : kernels_) {
        if (clear == kClearAll) kernel.clearSamplers();
        if (clear == kClear4x) kernel.clear4xSamplers();
    }

    const AudioBus& inBus = in.bus();
    AudioBus& out = output(0).bus();
    const int curveLength = static_cast<int>(curve_.size());
    for (int c = 0; c < kernelChannels_ && c < out.numberOfChannels(); ++c) {
        out.markNonSilent(c);
        // With a mono input bus and two kernels, both read channel 0.
        const int source = std::min(c, inBus.numberOfChannels() - 1);
        kernels_[c].process(curve_.data(), curveLength, mode, inBus.channel(source), out.channel(c), kQuantumFrames);
    }
}

}  // namespace lr8::wa
