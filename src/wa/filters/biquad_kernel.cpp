#include "wa/filters/biquad_kernel.h"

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
        double f = values.frequency[k] / nyquist;
        if (values.detune[k] != 0.0f) f *= std::exp2(values.detune[k] / 1200.0);
        if (!computeBiquadCoefficients(type, f, values.q[k], values.gain[k], c)) return;
        storeCoefficients(k, c);
    }
    hasSampleAccurateCoefficients_ = setCount > 1;

    double tail = biquadTailFrames(c, kMaxTailSeconds * sampleRate) / sampleRate;
    if (std::isnan(tail)) {
        // With per-frame sets a NaN stays: the node then never counts as silent.
        tailTime_ = setCount == 1 ? 0.0 : tail;
        return;
    }
    tailTime_ = std::clamp(tail, 0.0, kMaxTailSeconds);
}

void BiquadKernel::process(const float* in, float* out, int frameCount) {
    if (!hasSampleAccurateCoefficients_) {
        processFixed(in, out, frameCount);
        return;
    }
    double x1 = x1_, x2 = x2_, y1 = y1_, y2 = y2_;
    for (int i = 0; i < frameCount; ++i) {
        const double x = in[i];
        const double y = b0_[i] * x + b1_[i] * x1 + b2_[i] * x2 - a1_[i] * y1 - a2_[i] * y2;
        const float rounded = static_cast<float>(y);
        out[i] = rounded;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = rounded;
    }
    x1_ = x1;
    x2_ = x2;
    y1_ = y1;
    y2_ = y2;
}

// One set of coefficients: two frames per step, the second written out in
// terms of the outputs before the first, so that both depend only on the
// previous step's outputs and the recursion's chain of dependent operations
// is half as long per frame. The outputs feed back unrounded (the per-frame
// form feeds back the float it writes); the difference lies far below
// hearing.
void BiquadKernel::processFixed(const float* in, float* out, int frameCount) {
    const double b0 = b0_[0], b1 = b1_[0], b2 = b2_[0], a1 = a1_[0], a2 = a2_[0];
    // y[n+1] = ff[n+1] + c1 * y[n-1] + c2 * y[n-2], with ff[n+1] holding the
    // inputs and the first frame's feed-forward part.
    const double c1 = a1 * a1 - a2;
    const double c2 = a1 * a2;
    double x1 = x1_, x2 = x2_, y1 = y1_, y2 = y2_;
    int i = 0;
    for (; i + 2 <= frameCount; i += 2) {
        const double x = in[i];
        const double xNext = in[i + 1];
        const double ff = b0 * x + b1 * x1 + b2 * x2;
        const double ffNext = b0 * xNext + b1 * x + b2 * x1 - a1 * ff;
        const double y = ff - (a1 * y1 + a2 * y2);
        const double yNext = ffNext + (c1 * y1 + c2 * y2);
        out[i] = static_cast<float>(y);
        out[i + 1] = static_cast<float>(yNext);
        x2 = x;
        x1 = xNext;
        y2 = y;
        y1 = yNext;
    }
    if (i < frameCount) {
        const double x = in[i];
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        out[i] = static_cast<float>(y);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
    x1_ = x1;
    x2_ = x2;
    y1_ = y1;
    y2_ = y2;
}

void BiquadKernel::resetState() { x1_ = x2_ = y1_ = y2_ = 0.0; }

}  // namespace lr8::wa
