#pragma once

#include "wa/sources/periodic_wave.h"

namespace lr8::wa {

// How a wave table is read between its samples. Fast phase steps hide the
// interpolation error, slow ones (low notes) need more points to stay clean.
enum class WaveInterpolation { Linear, ThreePoint, FivePoint };

// By the phase step per frame, in table samples.
inline WaveInterpolation interpolationFor(float incrementMagnitude) {
    if (incrementMagnitude >= 0.3f) return WaveInterpolation::Linear;
    if (incrementMagnitude >= 0.16f) return WaveInterpolation::ThreePoint;
    return WaveInterpolation::FivePoint;
}

// A table of size mask + 1 (a power of two) read at phase x in [0, size);
// indices wrap around the table.
template <WaveInterpolation kind>
inline double readTable(const float* table, int mask, int i, double t);

template <>
inline double readTable<WaveInterpolation::ThreePoint>(const float* table, int mask, int i, double t) {
    return table[(i - 1) & mask] * (t * (t - 1.0) / 2.0) + table[i & mask] * (1.0 - t * t) +
           table[(i + 1) & mask] * (t * (t + 1.0) / 2.0);
}

template <>
inline double readTable<WaveInterpolation::FivePoint>(const float* table, int mask, int i, double t) {
    const double t2 = t * t;
    return table[(i - 2) & mask] * (t * (t2 - 1.0) * (t - 2.0) / 24.0) +
           table[(i - 1) & mask] * (-t * (t - 1.0) * (t2 - 4.0) / 6.0) +
           table[i & mask] * ((t2 - 1.0) * (t2 - 4.0) / 4.0) +
           table[(i + 1) & mask] * (-t * (t + 1.0) * (t2 - 4.0) / 6.0) +
           table[(i + 2) & mask] * (t * (t2 - 1.0) * (t + 2.0) / 24.0);
}

// The wave's sample at phase x: the two tables read alike and cross-faded.
template <WaveInterpolation kind>
inline float waveSample(const PeriodicWave::WaveData& data, int mask, double x) {
    const int i = static_cast<int>(x);
    if constexpr (kind == WaveInterpolation::Linear) {
        const float t = static_cast<float>(x) - static_cast<float>(i);
        const int i2 = (i + 1) & mask;
        const float higher = data.higher[i & mask] + t * (data.higher[i2] - data.higher[i & mask]);
        const float lower = data.lower[i & mask] + t * (data.lower[i2] - data.lower[i & mask]);
        return (1.0f - data.factor) * higher + data.factor * lower;
    } else {
        const double t = x - i;
        const double higher = readTable<kind>(data.higher, mask, i, t);
        const double lower = readTable<kind>(data.lower, mask, i, t);
        return static_cast<float>((1.0 - data.factor) * higher + data.factor * lower);
    }
}

}  // namespace lr8::wa
