#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "synths/brown/filters/brown_lanes.h"

namespace lr8::synths {

namespace brown_power {

inline constexpr int kSegmentBits = 7;
inline constexpr int kSegments = 1 << kSegmentBits;

// One of the equal segments that split the mantissa range [1, 2).
struct Segment {
    double centre;
    double inverseCentre;
    std::array<double, 5> scaled;  // centre^-0.4 2^(-0.4 r) for r = 0..4
};

extern const std::array<Segment, kSegments> kSegmentTable;

// (1 + x)^-0.4 by its binomial series, for small x.
template <class T>
[[gnu::always_inline]] inline T smallSeries(T x) {
    const T x2 = x * x;
    return (1.0 - 0.4 * x) + x2 * ((0.28 - 0.224 * x) + x2 * (0.1904 - 0.167552 * x));
}

// (1 + t)^-0.4 by its series, for |t| <= 1/256.
template <class T>
[[gnu::always_inline]] inline T segmentSeries(T t) {
    const T t2 = t * t;
    return (1.0 - 0.4 * t) + t2 * ((0.28 - 0.224 * t) + t2 * ((0.1904 - 0.167552 * t) + t2 * 0.1507968));
}

inline constexpr std::uint64_t kMantissaBits = 0x000fffffffffffffULL;
inline constexpr std::uint64_t kOneBits = 0x3ff0000000000000ULL;

[[gnu::always_inline]] inline const Segment& segmentOf(std::uint64_t bits) {
    return kSegmentTable[(bits >> (52 - kSegmentBits)) & (kSegments - 1)];
}

// 2^(-2 q): exact for the exponents below the scale's end.
[[gnu::always_inline]] inline double powerOfFour(int q) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(1023 - 2 * q) << 52);
}

}  // namespace brown_power

// (1 + x)^-0.4 for x >= 0, within 1e-15 of it relative (for 1 + x below
// 2^1000, which covers any signal), without log2 and
// exp2: the ladder saturation's power, ten times per sub-sample. Small x take
// the binomial series (the first omitted term stays below 1e-18 there). Else
// 1 + x = 2^e m splits into 2^(-0.4 e), an exact power of four times one of
// five constants, and m^-0.4, a table value at the centre c of m's segment
// times the series of (1 + t)^-0.4 for t = m / c - 1, |t| <= 1/256, where
// the first omitted term stays below 1e-17.
[[gnu::always_inline]] inline double brownInverseRootOfOnePlus(double x) {
    using namespace brown_power;
    if (x < 1e-3) return smallSeries(x);
    const double y = 1.0 + x;
    const auto bits = std::bit_cast<std::uint64_t>(y);
    const int e = static_cast<int>(bits >> 52) - 1023;
    if (e >= 1000) return std::exp2(std::log2(y) * -0.4);  // beyond the scale below, infinite or NaN
    const Segment& s = segmentOf(bits);
    const double m = std::bit_cast<double>((bits & kMantissaBits) | kOneBits);
    const double p = segmentSeries((m - s.centre) * s.inverseCentre);
    const int q = e / 5;
    return s.scaled[static_cast<std::size_t>(e - 5 * q)] * p * powerOfFour(q);
}

// The same in every lane, each lane's result equal to the one-lane function's.
template <class V>
[[gnu::always_inline]] inline V brownInverseRootOfOnePlus(V x) {
    using namespace brown_power;
    constexpr int N = brown_lanes::kCount<V>;
    if constexpr (N == 1) {
        return brownInverseRootOfOnePlus(x);
    } else {
        const auto bits = brown_lanes::bits(1.0 + x);
        const V m = brown_lanes::fromBits<V>((bits & kMantissaBits) | kOneBits);
        // The table's terms for each lane; the series lanes and those beyond
        // the scale take harmless stand-ins and are replaced below.
        struct Terms {
            double centre, inverseCentre, scaled, four;
        };
        std::array<Terms, N> terms;
        bool beyond = false;
        for (int i = 0; i < N; ++i) {
            const int e = static_cast<int>(bits[i] >> 52) - 1023;
            const bool tabled = !(x[i] < 1e-3) && e < 1000;
            beyond = beyond || (!(x[i] < 1e-3) && !tabled);
            const Segment& s = segmentOf(tabled ? bits[i] : 0);
            const int q = tabled ? e / 5 : 0;
            terms[static_cast<std::size_t>(i)] = {
                s.centre, s.inverseCentre, s.scaled[static_cast<std::size_t>(tabled ? e - 5 * q : 0)], powerOfFour(q)};
        }
        const auto term = [&terms](double Terms::*field) {
            return brown_lanes::build<V>([&](int i) { return terms[static_cast<std::size_t>(i)].*field; });
        };
        const V centre = term(&Terms::centre);
        const V inverseCentre = term(&Terms::inverseCentre);
        const V scaled = term(&Terms::scaled);
        const V fours = term(&Terms::four);
        V r = brown_lanes::select<V>(brown_lanes::less(x, brown_lanes::splat<V>(1e-3)), smallSeries(x),
                                     scaled * segmentSeries((m - centre) * inverseCentre) * fours);
        if (beyond) {
            for (int i = 0; i < N; ++i) {
                if (!(x[i] < 1e-3)) brown_lanes::put(r, i, brownInverseRootOfOnePlus(x[i]));
            }
        }
        return r;
    }
}

}  // namespace lr8::synths
