/*
 * Passes each quantum, with one value per parameter, to a CompressorKernel that holds the signal
 * state between calls. processOnlyAudioParams() evaluates the same parameters without touching
 * audio, and its results in scratch_ go unused.
 */
#include "wa/effects/dynamics_compressor_node.h"

#include "wa/audio_graph.h"

namespace lr8::wa {

namespace {

struct CompressorParamRow {
    const char* parameter;
    float defaultValue;
    float minValue;
    float maxValue;
};

// Every parameter is k-rate.
constexpr CompressorParamRow kThreshold{"threshold", -24.0f, -100.0f, 0.0f};
constexpr CompressorParamRow kKnee{"knee", 30.0f, 0.0f, 40.0f};
constexpr CompressorParamRow kRatio{"ratio", 12.0f, 1.0f, 20.0f};
constexpr CompressorParamRow kAttack{"attack", 0.003f, 0.0f, 1.0f};
constexpr CompressorParamRow kRelease{"release", 0.25f, 0.0f, 1.0f};

// The returned temporary initialises the member directly, so no AudioParam is copied or moved
// after it was given its owner.
AudioParam makeParam(Node& owner, const CompressorParamRow& row) {
    return AudioParam(owner, row.defaultValue, row.minValue, row.maxValue, AutomationRate::KRate);
}

}  // namespace

DynamicsCompressorNode::DynamicsCompressorNode(AudioGraph& graph)
    : Node(graph, 1, 1, 2),
      threshold(makeParam(*this, kThreshold)),
      knee(makeParam(*this, kKnee)),
      ratio(makeParam(*this, kRatio)),
      attack(makeParam(*this, kAttack)),
      release(makeParam(*this, kRelease)),
      kernel_(static_cast<float>(graph.sampleRate())) {
    setChannelCountMode(ChannelCountMode::ClampedMax);
}

// Changes at the first process(): at 44100 Hz from 256 frames, about 5.8 ms, to 264.
double DynamicsCompressorNode::latencyTime() const { return kernel_.latencyFrames() / graph().sampleRate(); }

bool DynamicsCompressorNode::automationIsIdle() {
    return threshold.isIdle() && knee.isIdle() && ratio.isIdle() && attack.isIdle() && release.isIdle();
}

void DynamicsCompressorNode::processOnlyAudioParams() {
    for (AudioParam* param : {&threshold, &knee, &ratio, &attack, &release}) {
        param->computeValues(scratch_, kQuantumFrames);
    }
}

void DynamicsCompressorNode::process() {
    const CompressorSettings settings{threshold.value(), knee.value(), ratio.value(), attack.value(), release.value()};
    const AudioBus& in = input(0).bus();
    AudioBus& out = output(0).bus();
    const float* in0 = in.channel(0);
    // A mono input stands in for both channels, which makes the two outputs equal.
    const float* in1 = in.numberOfChannels() > 1 ? in.channel(1) : in0;
    // Marked without looking at the input, because the look-ahead line still holds samples to play
    // after the input falls silent.
    out.markNonSilent(0);
    out.markNonSilent(1);
    kernel_.process(in0, in1, out.channel(0), out.channel(1), kQuantumFrames, settings);
}

}  // namespace lr8::wa
