#pragma once

#include <algorithm>
#include <array>

#include "synths/dsp/double_pair.h"

namespace lr8::synths {

// Brings a signal rendered at twice the output rate back down: a 47-tap
// Blackman-windowed sinc low-pass (cutoff at 0.45 of the output rate, unit DC
// gain). Push both oversampled values of a frame, then read output().
class FirDecimator {
public:
    static constexpr int kTaps = 47;

    FirDecimator();

    // The normalised kernel, oldest-sample tap first.
    static const std::array<double, kTaps>& kernel();

    void push(double x) {
        // Counts trailing exact zeros (either sign) up to a full window.
        zeroRun_ = x == 0.0 ? std::min(zeroRun_ + 1, kTaps) : 0;
        history_[write_] = x;
        history_[write_ + kTaps] = x;
        write_ = write_ + 1 == kTaps ? 0 : write_ + 1;
    }

    // Back to a window of zeros, as constructed.
    void clear() {
        history_.fill(0.0);
        write_ = 0;
        zeroRun_ = kTaps;
    }

    // Most frames one decimate() call takes.
    static constexpr int kMaxBlock = 64;

    // For each of `frames` (at most kMaxBlock) frames: pushes in[2i] and
    // in[2i + 1] and writes output() to out[i], with the same sums, worked out
    // for several frames side by side.
    void decimate(const double* in, double* out, int frames);

    // Sum over the last 47 pushed values, oldest first. A window of zeros
    // sums to +0 whatever the signs of its zeros, so silence skips the sum.
    double output() const {
        if (zeroRun_ == kTaps) return 0.0;
        const double* h = &history_[write_];
        double y = 0.0;
#pragma GCC unroll kTaps
        for (int k = 0; k < kTaps; ++k) y += h[k] * kernel_[k];
        return y;
    }

private:
    std::array<double, kTaps> kernel_;
    // Each tap in both lanes of a vector, for decimate().
    std::array<DoublePair, kTaps> kernelPairs_;
    // Every value is stored twice so the newest 47 are always contiguous.
    std::array<double, 2 * kTaps> history_{};
    int write_ = 0;
    int zeroRun_ = kTaps;  // the history starts as zeros
};

}  // namespace lr8::synths
