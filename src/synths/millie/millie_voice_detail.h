#pragma once

#include <cmath>
#include <numbers>

#include "synths/dsp/fast_math.h"
#include "synths/millie/millie_controls.h"

// Names and small helpers shared by the millie voice's source files.
namespace lr8::synths::millie_detail {

using namespace millie_slot;

// Three-way switches read their slot against these thresholds.
inline constexpr double kFirstChoice = 0.275;
inline constexpr double kLastChoice = 0.725;

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Pitches are in cents, 6900 being A4 at 440 Hz.
inline double centsToHz(double cents) { return 440.0 * fastExp2((cents - 6900.0) / 1200.0); }

// 2^(cents / 1200) for the oscillators' random drift, far cheaper than exp2.
// The drift never leaves 1.732 x 0.048 / sqrt(pi x dt) cents (about 15 at
// 48 kHz, 29 at 192 kHz); up to 60 cents this series is within one ulp of exp2.
// The terms are grouped in pairs so that they are worked out side by side.
// V is double, or a vector of doubles for several oscillators at once.
template <typename V>
V driftRatio(V cents) {
    const V x = cents * (std::numbers::ln2 / 1200.0);
    const V x2 = x * x;
    const V x4 = x2 * x2;
    return 1.0 + x * ((1.0 + x * (1.0 / 2.0)) + x2 * (1.0 / 6.0 + x * (1.0 / 24.0)) +
                      x4 * ((1.0 / 120.0 + x * (1.0 / 720.0)) + x2 * (1.0 / 5040.0)));
}

}  // namespace lr8::synths::millie_detail
