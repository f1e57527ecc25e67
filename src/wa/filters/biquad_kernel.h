#pragma once

#include <array>

#include "wa/audio_bus.h"
#include "wa/filters/biquad_coefficients.h"

namespace lr8::wa {

// Parameter values of one quantum for a biquad: frequency (Hz), Q, gain (dB)
// and detune (cents), one entry per frame (only entry 0 when not automated).
struct BiquadParamValues {
    const float* frequency;
    const float* q;
    const float* gain;
    const float* detune;
};

// One channel's second-order section: per-frame coefficients, double
// precision state and the estimate of how long its impulse response rings.
class BiquadKernel {
public:
    BiquadKernel();

    // Computes the coefficients for type from the first setCount frames of
    // values (1 or kQuantumFrames sets) and the tail estimate. A type
    // outside 0..7 leaves the coefficients as they were.
    void updateCoefficients(BiquadFilterType type, double sampleRate, const BiquadParamValues& values, int setCount);
    // Filters frameCount samples; in and out may be the same array.
    void process(const float* in, float* out, int frameCount);
    // Clears x1, x2, y1, y2.
    void resetState();

    double tailTime() const { return tailTime_; }
    bool hasSampleAccurateCoefficients() const { return hasSampleAccurateCoefficients_; }
    BiquadCoefficients coefficients(int index) const;

private:
    void storeCoefficients(int index, const BiquadCoefficients& c);
    void processFixed(const float* in, float* out, int frameCount);

    std::array<double, kQuantumFrames> b0_{};
    std::array<double, kQuantumFrames> b1_{};
    std::array<double, kQuantumFrames> b2_{};
    std::array<double, kQuantumFrames> a1_{};
    std::array<double, kQuantumFrames> a2_{};
    double x1_ = 0.0;
    double x2_ = 0.0;
    double y1_ = 0.0;
    double y2_ = 0.0;
    bool hasSampleAccurateCoefficients_ = false;
    double tailTime_;
};

}  // namespace lr8::wa
