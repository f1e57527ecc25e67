#pragma once

#include <array>
#include <atomic>

#include "wa/audio_param.h"
#include "wa/filters/biquad_kernel.h"
#include "wa/node.h"

namespace lr8::wa {

// Second-order filter of eight response types (BiquadFilterType) on every
// channel of its input, with automatable frequency, Q, gain and detune. It
// reports how long its impulse response stays audible as its tail.
class BiquadFilterNode : public Node {
public:
    explicit BiquadFilterNode(AudioGraph& graph);

    void checkNumberOfChannelsForInput(NodeInput& input) override;
    void process() override;
    void processOnlyAudioParams() override;
    bool automationIsIdle() override;
    void pullInputs() override;
    double tailTime() const override;

    BiquadFilterType type() const { return type_.load(std::memory_order_relaxed); }
    // A different type is stored and clears every channel's filter state
    // before the next quantum; the same type changes nothing.
    void setType(BiquadFilterType type);

    int kernelCount() const { return kernelChannels_; }
    const BiquadKernel& kernel(int channel) const { return kernels_[channel]; }

    // Hz; default 350, range 0 .. Nyquist, a-rate.
    AudioParam frequency;
    // Default 1 (dB for lowpass and highpass), the whole float range, a-rate.
    AudioParam Q;
    // dB; default 0, a-rate.
    AudioParam gain;
    // Cents; default 0, a-rate.
    AudioParam detune;

private:
    // Fills the parameter arrays for this quantum's coefficient update and
    // returns how many coefficient sets they hold (1 or 128).
    int computeCoefficientInputs();
    void resetKernels(int channels);

    std::atomic<BiquadFilterType> type_{BiquadFilterType::Lowpass};
    std::atomic<bool> statePending_{false};
    // Storage for the most channels a bus can have; the first kernelChannels_
    // are in use, so channel changes on the audio thread allocate nothing.
    std::array<BiquadKernel, AudioBus::kMaxChannels> kernels_{};
    int kernelChannels_ = 1;

    bool coefficientsDirty_ = true;
    bool hasSampleAccurateValues_ = false;
    bool isAudioRate_ = true;
    bool hasJustReset_ = true;
    std::array<float, 4> previousValues_;

    alignas(32) float frequencyValues_[kQuantumFrames];
    alignas(32) float qValues_[kQuantumFrames];
    alignas(32) float gainValues_[kQuantumFrames];
    alignas(32) float detuneValues_[kQuantumFrames];
};

}  // namespace lr8::wa
