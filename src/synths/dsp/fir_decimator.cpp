#include "synths/dsp/fir_decimator.h"

#include <cmath>
#include <numbers>

#include "json/lr8_assert.h"

namespace lr8::synths {

namespace {

std::array<double, FirDecimator::kTaps> buildKernel() {
    constexpr double pi = std::numbers::pi;
    constexpr int n = FirDecimator::kTaps;
    constexpr int centre = n / 2;
    std::array<double, n> h{};
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const int c = i - centre;
        const double arg = 0.45 * pi * c;
        const double sinc = c == 0 ? 1.0 : std::sin(arg) / arg;
        const double window = 0.42 - 0.5 * std::cos(2.0 * pi * i / (n - 1)) + 0.08 * std::cos(4.0 * pi * i / (n - 1));
        h[i] = 0.45 * sinc * window;
        sum += h[i];
    }
    for (double& v : h) v /= sum;
    return h;
}

}  // namespace

const std::array<double, FirDecimator::kTaps>& FirDecimator::kernel() {
    static const std::array<double, kTaps> k = buildKernel();
    return k;
}

FirDecimator::FirDecimator() : kernel_(kernel()) {
    for (int k = 0; k < kTaps; ++k) kernelPairs_[static_cast<std::size_t>(k)] = broadcastPair(kernel_[static_cast<std::size_t>(k)]);
}

void FirDecimator::decimate(const double* in, double* out, int frames) {
    LR8_ASSERT(frames >= 0 && frames <= kMaxBlock);
    if (frames == 0) return;
    // Four frames per pass, two lanes to a vector; the window of frame i
    // starts at line[2i + 1] and every lane adds its products in tap order
    // from zero, exactly as output() does. The line is split into its even
    // and odd values so that each tap reads neighbouring values.
    constexpr int kLanes = 4;
    constexpr int kHistory = kTaps - 1;
    constexpr int kHalf = (kHistory + 2 * kMaxBlock) / 2 + kLanes;
    // The history holds an even number of values, so the input's even and
    // odd values follow the history's.
    static_assert(kHistory % 2 == 0);
    std::array<double, kHalf> even, odd;
    const double* last = &history_[static_cast<std::size_t>(write_ + 1)];
    for (int m = 0; m < kHistory / 2; ++m) {
        even[static_cast<std::size_t>(m)] = last[2 * m];
        odd[static_cast<std::size_t>(m)] = last[2 * m + 1];
    }
    for (int m = 0; m < frames; ++m) {
        even[static_cast<std::size_t>(kHistory / 2 + m)] = in[2 * m];
        odd[static_cast<std::size_t>(kHistory / 2 + m)] = in[2 * m + 1];
    }
    // Lanes past the last frame read zeros.
    for (int m = kHistory / 2 + frames; m < kHalf; ++m) {
        even[static_cast<std::size_t>(m)] = 0.0;
        odd[static_cast<std::size_t>(m)] = 0.0;
    }
    for (int i = 0; i < frames; i += kLanes) {
        DoublePair low = {0.0, 0.0};
        DoublePair high = {0.0, 0.0};
        for (int p = 0; p < kTaps / 2; ++p) {
            const DoublePair h = kernelPairs_[static_cast<std::size_t>(2 * p)];
            const DoublePair g = kernelPairs_[static_cast<std::size_t>(2 * p + 1)];
            low += loadPair(odd, i + p) * h;
            high += loadPair(odd, i + p + 2) * h;
            low += loadPair(even, i + p + 1) * g;
            high += loadPair(even, i + p + 3) * g;
        }
        const DoublePair h = kernelPairs_[kTaps - 1];
        low += loadPair(odd, i + kTaps / 2) * h;
        high += loadPair(odd, i + kTaps / 2 + 2) * h;
        const double sums[kLanes] = {low[0], low[1], high[0], high[1]};
        for (int j = 0; j < kLanes && i + j < frames; ++j) out[i + j] = sums[j];
    }
    // The ring and the zero count as if every value had been pushed.
    for (int n = kHistory + 2 * frames - kTaps; n < kHistory + 2 * frames; ++n) {
        push((n % 2 == 0 ? even : odd)[static_cast<std::size_t>(n / 2)]);
    }
}

}  // namespace lr8::synths
