#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace lr8::chaos {

// ((x mod 12) + 12) mod 12 with the C remainder: a value in [0, 12), NaN for NaN.
inline double pitchClass(double x) { return std::fmod(std::fmod(x, 12) + 12, 12); }

// 1 above 0, -1 below; 0, -0 and NaN come back unchanged.
inline double signOf(double x) { return x > 0 ? 1 : x < 0 ? -1 : x; }

// A finite value without a fraction (ECMAScript Number.isInteger).
inline bool isWholeNumber(double x) { return std::isfinite(x) && std::trunc(x) == x; }

// Exact membership of a value in a list (a NaN is never found).
inline bool contains(const std::vector<double>& list, double value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace lr8::chaos
