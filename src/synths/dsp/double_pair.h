#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <type_traits>

#include "synths/dsp/fast_math.h"

namespace lr8::synths {

// Two doubles in one vector register (the x86-64 baseline's width), for
// engine voices run side by side. Arithmetic on pairs is lane by lane and
// rounds exactly as the same scalar expression does.
using DoublePair = double __attribute__((vector_size(2 * sizeof(double))));
using DoublePairBits = std::int64_t __attribute__((vector_size(2 * sizeof(double))));

template <std::size_t N>
DoublePair loadPair(const std::array<double, N>& lanes, int at) {
    DoublePair v;
    std::memcpy(&v, &lanes[static_cast<std::size_t>(at)], sizeof v);
    return v;
}

template <std::size_t N>
void storePair(std::array<double, N>& lanes, int at, DoublePair v) {
    std::memcpy(&lanes[static_cast<std::size_t>(at)], &v, sizeof v);
}

inline DoublePair broadcastPair(double x) { return DoublePair{x, x}; }

// Lane `at` (V = double) or the lanes at and at + 1 (V = DoublePair) of an
// array that keeps one value per voice.
template <typename V, std::size_t N>
V loadLanes(const std::array<double, N>& lanes, int at) {
    if constexpr (std::is_same_v<V, double>) {
        return lanes[static_cast<std::size_t>(at)];
    } else {
        return loadPair(lanes, at);
    }
}

template <typename V, std::size_t N>
void storeLanes(std::array<double, N>& lanes, int at, V v) {
    if constexpr (std::is_same_v<V, double>) {
        lanes[static_cast<std::size_t>(at)] = v;
    } else {
        storePair(lanes, at, v);
    }
}

// fastTanh of each lane, bit for bit: both lanes together where both take
// the exponential branch, lane by lane otherwise.
[[gnu::always_inline]] inline DoublePair fastTanh(DoublePair x) {
    namespace d = fast_math_detail;
    const double a0 = std::fabs(x[0]);
    const double a1 = std::fabs(x[1]);
    if (!(a0 >= 0.0625 && a0 <= 19.1 && a1 >= 0.0625 && a1 <= 19.1)) {
        return DoublePair{fastTanh(x[0]), fastTanh(x[1])};
    }
    // fastExp2(|x| 2 log2 e), as the scalar function works it out.
    const DoublePair ax = {a0, a1};
    const DoublePair e2 = ax * (2.0 * std::numbers::log2e);
    const DoublePair scaled = 64.0 * e2;
    constexpr double kShifter = 0x1.8p52;
    const DoublePair shifted = scaled + kShifter;
    const DoublePair k = shifted - kShifter;
    const DoublePairBits integer =
        reinterpret_cast<DoublePairBits>(shifted) - std::bit_cast<std::int64_t>(kShifter);
    const DoublePair t = (scaled - k) * (std::numbers::ln2 / 64.0);
    const DoublePairBits exponent = ((integer >> 6) + 1023) << 52;
    const DoublePair fractions = {d::kExp2Fractions[static_cast<std::size_t>(integer[0] & 63)],
                                  d::kExp2Fractions[static_cast<std::size_t>(integer[1] & 63)]};
    const DoublePair scale = reinterpret_cast<DoublePair>(exponent) * fractions;
    const DoublePair t2 = t * t;
    const DoublePair expm1 = t + t2 * ((1.0 / 2 + t * (1.0 / 6)) + t2 * (1.0 / 24 + t * (1.0 / 120)));
    const DoublePair e = scale + scale * expm1;
    const DoublePair magnitude = (e - 1.0) / (e + 1.0);
    // copysign: the magnitude is positive, so the sign bit of x is or-ed in.
    const DoublePairBits sign = reinterpret_cast<DoublePairBits>(x) & std::bit_cast<std::int64_t>(-0.0);
    return reinterpret_cast<DoublePair>(reinterpret_cast<DoublePairBits>(magnitude) | sign);
}

}  // namespace lr8::synths
