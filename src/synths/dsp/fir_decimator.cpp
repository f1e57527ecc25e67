#include "synths/dsp/fir_decimator.h"

#include <cmath>
#include <numbers>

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

FirDecimator::FirDecimator() : kernel_(kernel()) {}

}  // namespace lr8::synths
