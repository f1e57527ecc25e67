#pragma once

#include <array>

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
        history_[write_] = x;
        history_[write_ + kTaps] = x;
        write_ = write_ + 1 == kTaps ? 0 : write_ + 1;
    }

    // Sum over the last 47 pushed values, oldest first.
    double output() const {
        const double* h = &history_[write_];
        double y = 0.0;
        for (int k = 0; k < kTaps; ++k) y += h[k] * kernel_[k];
        return y;
    }

private:
    std::array<double, kTaps> kernel_;
    // Every value is stored twice so the newest 47 are always contiguous.
    std::array<double, 2 * kTaps> history_{};
    int write_ = 0;
};

}  // namespace lr8::synths
