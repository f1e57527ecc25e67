/*
 * Runs a second-order recursive filter over blocks of frames, using one coefficient set for the
 * whole block or one per frame. updateCoefficients fills the sets and decides whether process
 * steps through them. The delayed samples carry over between blocks until resetState clears them.
 */
#include "wa/biquad_kernel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lr8::wa {

namespace {
constexpr double kMaxTailSeconds = 30.0;
}

BiquadKernel::BiquadKernel() : tailTime_(std::numeric_limits<double>::infinity()) { b0_[0] = 1.0; }

BiquadCoefficients BiquadKernel::coefficients(int index) const {
    return BiquadCoefficients{b0_[index], b1_[index], b2_[index], a1_[index], a2_[index]};
}

void BiquadKernel::storeCoefficients(int index, const BiquadCoefficients& c) {
    b0_[index] = c.b0;
    b1_[index] = c.b1;
    b2_[index] = c.b2;
    a1_[index] = c.a1;
    a2_[index] = c.a2;
}

void BiquadKernel::updateCoefficients(BiquadFilterType type, double sampleRate, const BiquadParamValues& values,
                                      int setCount) {
    const double nyquist = sampleRate / 2.0;
    BiquadCoefficients c = coefficients(setCount - 1);
    for (int k = 0; k < setCount; ++k) {
        // Frequency becomes a fraction of Nyquist and detune counts in cents: at 48000 Hz, 6000 Hz
        // gives 0.25, and a detune of 1200 doubles it to 0.5.
        double f = values.frequency[k] / nyquist;
        if (values.detune[k] != 0.0f) f *= std::exp2(values.detune[k] / 1200.0);
        if (!computeBiquadCoefficients(type, f, values.q[k], values.gain[k], c)) return;
        storeCoefficients(k, c);
    }
    hasSampleAccurateCoefficients_ = setCount > 1;

    // c now holds the last set, so the tail follows the final frame's coefficients.
    double tail = biquadTailFrames(c, kMaxTailSeconds * sampleRate) / sampleRate;
    if (std::isnan(tail)) {
        // With per-frame sets a NaN stays: the node then never counts as silent.
        tailTime_ = setCount == 1 ? 0.0 : tail;
        return;
    }
    tailTime_ = std::clamp(tail, 0.0, kMaxTailSeconds);
}

void BiquadKernel::process(const float* in, float* out, int frameCount) {
    double x1 = x1_, x2 = x2_, y1 = y1_, y2 = y2_;
    // A step of 0 reads set 0 throughout; a step of 1 needs a set for each frame.
    const int step = hasSampleAccurateCoefficients_ ? 1 : 0;
    for (int i = 0, k = 0; i < frameCount; ++i, k += step) {
        const double x = in[i];
        const double y = b0_[k] * x + b1_[k] * x1 + b2_[k] * x2 - a1_[k] * y1 - a2_[k] * y2;
        const float rounded = static_cast<float>(y);
        out[i] = rounded;
        x2 = x1;
        x1 = x;
        y2 = y1;
        // Feedback takes the rounded output, so the state matches the samples written.
        y1 = rounded;
    }
    x1_ = x1;
    x2_ = x2;
    y1_ = y1;
    y2_ = y2;
}

void BiquadKernel::resetState() { x1_ = x2_ = y1_ = y2_ = 0.0; }

}  // namespace lr8::wa
