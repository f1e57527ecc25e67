/*
 * Turns a mono sample into a stereo pair by mixing it with delayed, low-passed copies of itself.
 * The block call turns slots and calibration into coefficients and must come before the samples of
 * that block. For a sample, the line is written first, then the taps are read at delays set by the
 * sweep phase, smoothed and mixed with the dry signal.
 */
#include "synths/bobby/bobby_chorus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synths/bobby/bobby_calibration.h"
#include "synths/dsp/engine_math.h"
#include "synths/dsp/fast_math.h"

namespace lr8::synths {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDryGain = 0.707;
}  // namespace

// Holds 20 ms plus 4 samples, 964 at 48 kHz; the longest sweep, 3.56 + 2.16 = 5.72 ms, fits well
// inside.
BobbyChorus::BobbyChorus(double sr)
    : sampleRate_(sr), line_(4 + static_cast<std::size_t>(std::floor(0.02 * sr)), 0.0) {}

void BobbyChorus::silence() {
    std::fill(line_.begin(), line_.end(), 0.0);
    writeIndex_ = 0;
    tap1_ = 0.0;
    tap2_ = 0.0;
    highPass_ = 0.0;
}

void BobbyChorus::beginBlock(double onSlot, double modeSlot, double noiseSlot, const BobbyCalibration& cal) {
    enabled_ = onSlot >= 0.5 && modeSlot > 0.1;
    dual_ = modeSlot >= 0.85;
    modeOne_ = modeSlot < 0.5;
    hiss_ = noiseSlot >= 0.5;
    const double rateHz = modeOne_ ? 0.409 : (dual_ ? 8.02 : 0.745);
    phaseIncrement_ = rateHz / sampleRate_;
    wet_ = dual_ ? cal.cho3Wet : cal.chorusWet;
    sign_ = dual_ ? cal.cho3Sign : 1.0;
    tapCoef_ = 1.0 - std::exp(-kTwoPi * cal.chorusLp / sampleRate_);
    noiseAmplitude_ = dbToGain(cal.chorusNoiseDb) * 1.732;
    dualHighPass_ = cal.cho3Hp > 0.0;
    highPassCoef_ = 1.0 - std::exp(-kTwoPi * cal.cho3Hp / sampleRate_);
}

// Reads between two samples by linear interpolation. With 964 samples at 48 kHz, index 0 and a
// delay of 3.29 ms, the position is -157.92, wraps to 806.08 and mixes 8% of sample 807 into
// sample 806.
double BobbyChorus::readTap(double delayMs) const {
    const double size = static_cast<double>(line_.size());
    double position = writeIndex_ - delayMs * 0.001 * sampleRate_;
    while (position < 0.0) position += size;
    const double base = std::floor(position);
    const double frac = position - base;
    const auto i = static_cast<std::size_t>(base) % line_.size();
    const std::size_t next = i + 1 == line_.size() ? 0 : i + 1;
    return line_[i] + (line_[next] - line_[i]) * frac;
}

void BobbyChorus::process(double y, double& left, double& right) {
    // Written even while the chorus is off, so switching it on finds recent sound in the line.
    line_[writeIndex_] = y;
    left = right = y;
    if (enabled_) {
        phase_ += phaseIncrement_;
        if (phase_ >= 1.0) phase_ -= 1.0;

        double delay1, delay2;
        if (dual_) {
            delay1 = delay2 = 3.44 + 0.2285 * fastSinTurns(phase_);
        } else {
            const double t = (4.0 * std::fabs(phase_ - 0.5) - 1.0) * 2.16;
            delay1 = (modeOne_ ? 3.29 : 3.38) + t;
            delay2 = (modeOne_ ? 3.56 : 3.5) - t;
        }
        const double n = hiss_ ? noise_.next() * noiseAmplitude_ : 0.0;
        // The hiss goes in ahead of the low-pass, so it is filtered with the tap; both taps get
        // the same noise value.
        tap1_ += (readTap(delay1) + n - tap1_) * tapCoef_;
        tap2_ += (readTap(delay2) + n - tap2_) * tapCoef_;

        if (dual_) {
            double w = tap1_;
            if (dualHighPass_) {
                highPass_ += (w - highPass_) * highPassCoef_;
                w -= highPass_;
            }
            left = right = wet_ * sign_ * w + kDryGain * y;
        } else {
            left = wet_ * tap1_ + kDryGain * y;
            right = wet_ * tap2_ + kDryGain * y;
        }
    }
    if (++writeIndex_ == static_cast<int>(line_.size())) writeIndex_ = 0;
}

}  // namespace lr8::synths
