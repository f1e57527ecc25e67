#pragma once

#include <array>

namespace lr8::wa {

// The compressor's parameter values for one quantum.
struct CompressorSettings {
    float threshold;  // dB
    float knee;       // dB
    float ratio;
    float attack;   // seconds
    float release;  // seconds
};

// Stereo-linked look-ahead compressor: the gain is computed from the
// undelayed input and applied to the input delayed by 6 ms. A soft knee of
// exponential shape joins the linear region to the ratio region; attack
// adapts to the largest compression seen, release follows a fourth-order
// curve of the remaining compression, and the gain is warped by a quarter
// sine and made up by a fixed perceptual rule.
class CompressorKernel {
public:
    static constexpr int kPreDelayBufferFrames = 1024;
    static constexpr int kInitialPreDelayFrames = 256;

    explicit CompressorKernel(float sampleRate);

    // One quantum of frameCount frames (a multiple of 32); in1 may equal in0
    // for a mono input.
    void process(const float* in0, const float* in1, float* out0, float* out1, int frameCount,
                 const CompressorSettings& settings);

    // The look-ahead in frames: 256 until the first quantum, then
    // lookAheadFrames of the sample rate.
    int latencyFrames() const { return lastPreDelayFrames_; }
    // The look-ahead at a sample rate once the kernel runs: 6 ms, as far as
    // the delay line holds.
    static int lookAheadFrames(float sampleRate);
    // The makeup gain for the static curve of the last quantum.
    float makeupGain() const;
    // The static curve's output magnitude for input magnitude x.
    float saturate(float x) const;

private:
    struct StaticCurve {
        float ratio = -1.0f;
        float slope = -1.0f;
        float linearThreshold = -1.0f;
        float thresholdDb = -1.0f;
        float kneeDb = -1.0f;
        float kneeThreshold = -1.0f;
        float kneeThresholdDb = -1.0f;
        float yKneeThresholdDb = -1.0f;
        float k = -1.0f;
        // makeupGain() of this curve: two powers, so kept until the curve changes.
        float makeup = 1.0f;
    };

    float kneeCurve(float x, float k) const;
    void updateStaticCurve(float threshold, float knee, float ratio);
    float searchKnee(float threshold, float knee, float ratio) const;
    void updatePreDelay();
    void startDivision(float attackFrames, const std::array<float, 5>& releaseCurve);

    float sampleRate_;
    StaticCurve curve_;
    float detectorAverage_ = 0.0f;
    float compressorGain_ = 1.0f;
    float maxAttackCompressionDiffDb_ = -1.0f;
    std::array<std::array<float, kPreDelayBufferFrames>, 2> preDelay_{};
    int preDelayReadIndex_ = 0;
    int preDelayWriteIndex_ = kInitialPreDelayFrames;
    int lastPreDelayFrames_ = kInitialPreDelayFrames;

    // Per division of 32 frames.
    float desiredGain_ = 1.0f;
    float envelopeRate_ = 1.0f;
};

}  // namespace lr8::wa
