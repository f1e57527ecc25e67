/*
 * Filters each channel with its own biquad kernel and recomputes the coefficients only in quanta
 * that call for it. process() first takes over a type change announced by setType(), then checks
 * for automation, a recent reset or a changed parameter value. If one applies, the parameters are
 * evaluated into shared arrays, from which each kernel in use derives its coefficients before it
 * filters. A change of channel count replaces the kernels and goes through the same reset flag.
 */
#include "wa/filters/biquad_filter_node.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "wa/audio_graph.h"

namespace lr8::wa {

namespace {

constexpr float kFloatMax = std::numeric_limits<float>::max();
// 40 log10(FLT_MAX): the largest gain whose shelf amplitude squared is finite.
const float kMaxGainDb = static_cast<float>(40.0 * std::log10(static_cast<double>(kFloatMax)));
// 1200 log2(FLT_MAX): the largest detune that keeps the frequency finite.
const float kMaxDetune = static_cast<float>(1200.0 * std::log2(static_cast<double>(kFloatMax)));
// Unequal to every value including itself, so a stored NaN makes the next comparison report a
// change.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool allEqual(const float* values, int count) {
    for (int i = 1; i < count; ++i) {
        if (!(values[i] == values[0])) return false;
    }
    // False when the first value is NaN, which an array of one entry would otherwise hide. The
    // count must be at least 1.
    return values[0] == values[0];
}

}  // namespace

BiquadFilterNode::BiquadFilterNode(AudioGraph& graph)
    : Node(graph, 1, 1, 1),
      frequency(*this, 350.0f, 0.0f, static_cast<float>(graph.sampleRate() / 2.0), AutomationRate::ARate),
      Q(*this, 1.0f, -kFloatMax, kFloatMax, AutomationRate::ARate),
      gain(*this, 0.0f, -kFloatMax, kMaxGainDb, AutomationRate::ARate),
      detune(*this, 0.0f, -kMaxDetune, kMaxDetune, AutomationRate::ARate),
      previousValues_{kNaN, kNaN, kNaN, kNaN} {}

void BiquadFilterNode::setType(BiquadFilterType type) {
    // The type is stored before the flag is released, so a quantum that sees the flag also sees
    // the new type.
    if (type_.exchange(type, std::memory_order_relaxed) == type) return;
    // The audio thread owns the filter state; it clears it at its next quantum.
    statePending_.store(true, std::memory_order_release);
}

void BiquadFilterNode::resetKernels(int channels) {
    kernelChannels_ = channels;
    for (auto& kernel : kernels_) kernel = BiquadKernel();
    // Fresh kernels pass the signal through unchanged; the flag makes the next quantum compute
    // real coefficients even if no parameter has moved.
    hasJustReset_ = true;
}

void BiquadFilterNode::checkNumberOfChannelsForInput(NodeInput& input) {
    const int channels = input.computedNumberOfChannels();
    if (channels != output(0).numberOfChannels()) {
        output(0).setNumberOfChannels(channels);
        resetKernels(channels);
    }
    Node::checkNumberOfChannelsForInput(input);
}

void BiquadFilterNode::pullInputs() { input(0).pull(); }

// Channel 0 speaks for the others, since the kernels in use share type and parameter values. After
// a kernel reset this is infinite until coefficients are computed.
double BiquadFilterNode::tailTime() const { return kernelChannels_ > 0 ? kernels_[0].tailTime() : 0.0; }

bool BiquadFilterNode::automationIsIdle() {
    return frequency.isIdle() && Q.isIdle() && gain.isIdle() && detune.isIdle();
}

void BiquadFilterNode::processOnlyAudioParams() {
    frequency.computeValues(frequencyValues_, kQuantumFrames);
    Q.computeValues(qValues_, kQuantumFrames);
    gain.computeValues(gainValues_, kQuantumFrames);
    detune.computeValues(detuneValues_, kQuantumFrames);
}

int BiquadFilterNode::computeCoefficientInputs() {
    if (hasSampleAccurateValues_ && isAudioRate_) {
        processOnlyAudioParams();
        const bool constant = allEqual(frequencyValues_, kQuantumFrames) && allEqual(qValues_, kQuantumFrames) &&
                              allEqual(gainValues_, kQuantumFrames) && allEqual(detuneValues_, kQuantumFrames);
        // A quantum of 128 equal frames needs one coefficient set, which saves 127 computations
        // and lets the kernel take its faster fixed path.
        return constant ? 1 : kQuantumFrames;
    }
    // Only entry 0 is written, because a count of 1 tells the kernels to read no further; the
    // remaining entries keep old values.
    frequencyValues_[0] = frequency.value();
    qValues_[0] = Q.value();
    gainValues_[0] = gain.value();
    detuneValues_[0] = detune.value();
    return 1;
}

void BiquadFilterNode::process() {
    AudioBus& out = output(0).bus();
    // The channel loop below indexes the output by kernelChannels_, so a different count gives a
    // silent quantum instead. A pending type change stays pending, as its flag is not yet taken.
    if (kernelChannels_ != output(0).numberOfChannels()) {
        out.zero();
        return;
    }
    NodeInput& in = input(0);
    if (!in.isConnected()) in.bus().zero();

    if (statePending_.exchange(false, std::memory_order_acquire)) {
        for (auto& kernel : kernels_) kernel.resetState();
        // A new type leaves the parameter values as they were, so comparing them would not reveal
        // that the coefficients are out of date.
        hasJustReset_ = true;
    }

    coefficientsDirty_ = false;
    hasSampleAccurateValues_ = false;
    AudioParam* params[] = {&frequency, &Q, &gain, &detune};
    if (std::any_of(std::begin(params), std::end(params), [](AudioParam* p) { return p->hasSampleAccurateValues(); })) {
        coefficientsDirty_ = true;
        hasSampleAccurateValues_ = true;
        // One a-rate parameter is enough to evaluate all four per frame; if all are k-rate, a
        // single set serves the quantum.
        isAudioRate_ = std::any_of(std::begin(params), std::end(params),
                                   [](AudioParam* p) { return p->automationRate() == AutomationRate::ARate; });
    } else if (hasJustReset_) {
        previousValues_.fill(kNaN);
        coefficientsDirty_ = true;
        hasJustReset_ = false;
    } else {
        const std::array<float, 4> values{frequency.value(), Q.value(), gain.value(), detune.value()};
        for (std::size_t i = 0; i < values.size(); ++i) {
            // Written as a negated equality so that NaN on either side counts as a change.
            if (!(values[i] == previousValues_[i])) coefficientsDirty_ = true;
        }
        if (coefficientsDirty_) previousValues_ = values;
    }

    // One reading per quantum, so that every channel gets the same type even
    // when setType runs meanwhile.
    const BiquadFilterType currentType = type();
    // The parameters are evaluated once per quantum and shared by every
    // channel: a second evaluation would advance a setTarget glide again, so
    // the channels would get different coefficients and the glide would run
    // faster with more channels.
    const int setCount = coefficientsDirty_ ? computeCoefficientInputs() : 0;
    const BiquadParamValues values{frequencyValues_, qValues_, gainValues_, detuneValues_};
    const double sampleRate = graph().sampleRate();
    const AudioBus& inBus = in.bus();
    for (int c = 0; c < kernelChannels_; ++c) {
        out.markNonSilent(c);
        BiquadKernel& kernel = kernels_[c];
        if (coefficientsDirty_) kernel.updateCoefficients(currentType, sampleRate, values, setCount);
        // An input bus with fewer channels than kernels repeats its last channel: with mono input,
        // a second kernel also reads channel 0.
        const int source = std::min(c, inBus.numberOfChannels() - 1);
        kernel.process(inBus.channel(source), out.channel(c), kQuantumFrames);
    }
}

}  // namespace lr8::wa
