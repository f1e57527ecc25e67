/*
 * Computes one gain per frame from the louder of two channels and multiplies it into both
 * channels' delayed samples. process() first refreshes the static curve and the look-ahead, then
 * works in divisions of 32 frames: startDivision() turns the detector average into a target gain
 * and an envelope rate, and the frame loop moves detector and gain from there. Detector, gain and
 * delay line carry over between calls, so quanta must arrive in order.
 */
#include "wa/effects/compressor_kernel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "wa/fdlibm.h"

namespace lr8::wa {

namespace {

constexpr int kDivisionFrames = 32;
constexpr float kHalfPi = static_cast<float>(std::numbers::pi / 2.0);
// Below this input magnitude the detector sees no attenuation.
constexpr float kMeteringFloor = 0.0001f;

float decibels(float x) { return 20.0f * std::log10(x); }
// 10^(db / 20) as e^(db / 20 * ln 10): the exponential costs a fraction of
// the power and differs from it only far below a float's last place.
float linear(float db) { return static_cast<float>(fdlibm::exp(std::numbers::ln10 * (db / 20.0f))); }

// The release time in frames is a fourth-order polynomial of the remaining
// compression x in 0..3 (0: 12 dB or more, 3: none); these coefficients are
// per frame of the release parameter.
constexpr std::array<float, 5> kReleaseCurve = {0.09f, 0.005988747f, 0.05040951f, 0.0126554165f, 0.0009463206f};

}  // namespace

CompressorKernel::CompressorKernel(float sampleRate) : sampleRate_(sampleRate) {}

// Identity up to the threshold, then an exponential that leaves it with slope 1 and levels off
// towards linearThreshold + 1 / k, so a larger k bends harder.
float CompressorKernel::kneeCurve(float x, float k) const {
    if (x < curve_.linearThreshold) return x;
    return curve_.linearThreshold + (1.0f - static_cast<float>(fdlibm::exp(-k * (x - curve_.linearThreshold)))) / k;
}

// Above the knee the curve is a straight line in dB with slope 1 / ratio: at ratio 12, 12 dB more
// input gives 1 dB more output.
float CompressorKernel::saturate(float x) const {
    if (x < curve_.kneeThreshold) return kneeCurve(x, curve_.k);
    return linear(curve_.yKneeThresholdDb + curve_.slope * (decibels(x) - curve_.kneeThresholdDb));
}

// Inverts the curve's loss at full scale and takes only part of it: if 1.0 comes out as 0.25, the
// makeup is 4^0.6, about 2.3.
float CompressorKernel::makeupGain() const { return static_cast<float>(fdlibm::pow(1.0f / saturate(1.0f), 0.6f)); }

// The knee sharpness k whose curve slope at the knee's end equals 1 / ratio,
// found by bisection on a logarithmic scale.
float CompressorKernel::searchKnee(float threshold, float knee, float ratio) const {
    const float x = linear(threshold + knee);
    // A second point 0.1 % higher gives the slope in dB per dB as a finite difference.
    const float x2 = x * 1.001f;
    const float xDb = threshold + knee;
    const float x2Db = decibels(x2);
    float minK = 0.1f;
    float maxK = 10000.0f;
    float k = 5.0f;
    for (int i = 0; i < 15; ++i) {
        float slope = 1.0f;
        if (x >= curve_.linearThreshold) {
            slope = (decibels(kneeCurve(x2, k)) - decibels(kneeCurve(x, k))) / (x2Db - xDb);
        }
        // Too flat a slope means k is too sharp and becomes the upper bound. If the first guess of
        // 5 is too sharp, the next is sqrt(0.1 * 5), about 0.71.
        if (slope < 1.0f / ratio) {
            maxK = k;
        } else {
            minK = k;
        }
        k = std::sqrt(minK * maxK);
    }
    return k;
}

void CompressorKernel::updateStaticCurve(float threshold, float knee, float ratio) {
    if (threshold == curve_.thresholdDb && knee == curve_.kneeDb && ratio == curve_.ratio) return;
    curve_.thresholdDb = threshold;
    // Must be stored before searchKnee() runs, because kneeCurve() reads it.
    curve_.linearThreshold = linear(threshold);
    curve_.kneeDb = knee;
    curve_.ratio = ratio;
    curve_.slope = 1.0f / ratio;
    const float k = searchKnee(threshold, knee, ratio);
    curve_.kneeThresholdDb = threshold + knee;
    curve_.kneeThreshold = linear(threshold + knee);
    curve_.yKneeThresholdDb = decibels(kneeCurve(curve_.kneeThreshold, k));
    curve_.k = k;
    // Comes last: makeupGain() goes through saturate(), which reads the fields set above.
    curve_.makeup = makeupGain();
}

int CompressorKernel::lookAheadFrames(float sampleRate) {
    // 264 frames at 44100 Hz. The cap of 1023 keeps the write index that updatePreDelay() derives
    // from this inside the ring.
    return std::min(static_cast<int>(0.006f * sampleRate), kPreDelayBufferFrames - 1);
}

// The delay is the distance from read to write index. When it changes, both lines are emptied and
// the indices restart, so no sample stored for the old distance is played.
void CompressorKernel::updatePreDelay() {
    const int frames = lookAheadFrames(sampleRate_);
    if (frames == lastPreDelayFrames_) return;
    lastPreDelayFrames_ = frames;
    for (auto& channel : preDelay_) channel.fill(0.0f);
    preDelayReadIndex_ = 0;
    preDelayWriteIndex_ = frames;
}

void CompressorKernel::startDivision(float attackFrames, const std::array<float, 5>& releaseCurve) {
    if (!std::isfinite(detectorAverage_)) detectorAverage_ = 1.0f;
    // The frame loop applies sin(pi/2 * gain), so the target is unwarped here: a detector average
    // of 0.5 gives 1/3, which the sine turns back into 0.5.
    const float desired = static_cast<float>(fdlibm::asin(detectorAverage_)) / kHalfPi;
    float diffDb;
    // The detector starts at 0, so the first division has a target of 0; a fixed 1 dB replaces the
    // division by zero.
    if (desired == 0.0f) {
        diffDb = compressorGain_ < desired ? -1.0f : 1.0f;
    } else {
        diffDb = decibels(compressorGain_ / desired);
    }

    if (desired > compressorGain_) {
        // Releasing.
        maxAttackCompressionDiffDb_ = -1.0f;
        float x = std::isfinite(diffDb) ? std::clamp(diffDb, -12.0f, 0.0f) : -1.0f;
        // Maps -12..0 dB to 0..3, so 6 dB of remaining compression gives 1.5. The curve then
        // yields 0.09 of the release time at 0 and about 0.98 of it at 3.
        x = 0.25f * (x + 12.0f);
        const float x2 = x * x;
        const float releaseFrames = releaseCurve[0] + releaseCurve[1] * x + releaseCurve[2] * x2 +
                                    releaseCurve[3] * x2 * x + releaseCurve[4] * x2 * x2;
        // The gain rises by 5 dB per releaseFrames. As a factor above 1, the rate also tells the
        // frame loop that this is a release.
        envelopeRate_ = linear(5.0f / releaseFrames);
    } else {
        // Attacking.
        if (!std::isfinite(diffDb)) diffDb = 1.0f;
        // -1 marks that no attack is under way; during one, the largest difference is held so the
        // rate does not slacken as the gain nears its target.
        if (maxAttackCompressionDiffDb_ == -1.0f || maxAttackCompressionDiffDb_ < diffDb) {
            maxAttackCompressionDiffDb_ = diffDb;
        }
        const float e = std::max(0.5f, maxAttackCompressionDiffDb_);
        // After attackFrames at this rate, 0.25 / e of the distance is left: 1/16 for a 4 dB
        // difference. The floor of 0.5 on e keeps the rate between 0 and 1.
        envelopeRate_ = 1.0f - static_cast<float>(fdlibm::pow(0.25f / e, 1.0f / attackFrames));
    }
    desiredGain_ = desired;
}

void CompressorKernel::process(const float* in0, const float* in1, float* out0, float* out1, int frameCount,
                               const CompressorSettings& settings) {
    updateStaticCurve(settings.threshold, settings.knee, settings.ratio);
    const float makeup = curve_.makeup;
    // The 1 ms floor keeps the exponent 1 / attackFrames finite when attack is 0.
    const float attackFrames = std::max(settings.attack, 0.001f) * sampleRate_;
    const float releaseFrames0 = settings.release * sampleRate_;
    std::array<float, 5> releaseCurve;
    for (std::size_t i = 0; i < releaseCurve.size(); ++i) releaseCurve[i] = kReleaseCurve[i] * releaseFrames0;
    const float satReleaseFrames = 0.0025f * sampleRate_;
    updatePreDelay();

    // satReleaseRate depends only on the attenuation, the sine only on the
    // gain: both are recomputed only when their input changes.
    float lastAttenuation = -1.0f;
    float satReleaseRate = 0.0f;
    float lastCompressorGain = -1.0f;
    float warpedGain = 0.0f;

    for (int start = 0; start < frameCount; start += kDivisionFrames) {
        startDivision(attackFrames, releaseCurve);
        const int end = std::min(start + kDivisionFrames, frameCount);
        for (int i = start; i < end; ++i) {
            preDelay_[0][preDelayWriteIndex_] = in0[i];
            preDelay_[1][preDelayWriteIndex_] = in1[i];

            const float a = std::max(std::abs(in0[i]), std::abs(in1[i]));
            const float attenuation = a <= kMeteringFloor ? 1.0f : saturate(a) / a;
            if (attenuation != lastAttenuation) {
                lastAttenuation = attenuation;
                // The detector recovers by the attenuation, at least 2 dB, per 2.5 ms. At 48000
                // Hz, 6 dB over 120 frames is 0.05 dB a frame, a rate of about 0.0058.
                const float attenuationDb = std::max(2.0f, -decibels(attenuation));
                satReleaseRate = linear(attenuationDb / satReleaseFrames) - 1.0f;
            }
            // Stronger attenuation is taken over at once through the factor 1; only the way back
            // up is smoothed.
            detectorAverage_ +=
                (attenuation - detectorAverage_) * (attenuation > detectorAverage_ ? satReleaseRate : 1.0f);
            detectorAverage_ = std::min(detectorAverage_, 1.0f);
            if (!std::isfinite(detectorAverage_)) detectorAverage_ = 1.0f;

            // Below 1 the rate closes a fraction of the distance to the target. A release
            // multiplies instead and stops only at 1, not at desiredGain_; the next
            // startDivision() notices if the target was passed.
            if (envelopeRate_ < 1.0f) {
                compressorGain_ += (desiredGain_ - compressorGain_) * envelopeRate_;
            } else {
                compressorGain_ = std::min(compressorGain_ * envelopeRate_, 1.0f);
            }

            if (compressorGain_ != lastCompressorGain) {
                lastCompressorGain = compressorGain_;
                warpedGain = std::sin(kHalfPi * compressorGain_) * makeup;
            }
            out0[i] = warpedGain * preDelay_[0][preDelayReadIndex_];
            out1[i] = warpedGain * preDelay_[1][preDelayReadIndex_];

            preDelayReadIndex_ = (preDelayReadIndex_ + 1) % kPreDelayBufferFrames;
            preDelayWriteIndex_ = (preDelayWriteIndex_ + 1) % kPreDelayBufferFrames;
        }
    }
}

}  // namespace lr8::wa
