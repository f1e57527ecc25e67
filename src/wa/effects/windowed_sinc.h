#pragma once

#include <cmath>
#include <numbers>

namespace lr8::wa {

// sin(s) / s, for the half-band kernels (never evaluated at 0).
inline double sinc(double s) { return std::sin(s) / s; }

// Blackman window on 0..1.
inline double blackman(double x) {
    return 0.42 - 0.5 * std::cos(2.0 * std::numbers::pi * x) + 0.08 * std::cos(4.0 * std::numbers::pi * x);
}

}  // namespace lr8::wa
