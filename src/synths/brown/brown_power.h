#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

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

}  // namespace brown_power

// (1 + x)^-0.4 for x >= 0, within 1e-15 of it relative (for 1 + x below
// 2^1000, which covers any signal), without log2 and
// exp2: the ladder saturation's power, ten times per sub-sample. Small x take
// the binomial series (the first omitted term stays below 1e-18 there). Else
// 1 + x = 2^e m splits into 2^(-0.4 e), an exact power of four times one of
// five constants, and m^-0.4, a table value at the centre c of m's segment
// times the series of (1 + t)^-0.4 for t = m / c - 1, |t| <= 1/256, where
// the first omitted term stays below 1e-17.
inline double brownInverseRootOfOnePlus(double x) {
    if (x < 1e-3) {
        const double x2 = x * x;
        return (1.0 - 0.4 * x) + x2 * ((0.28 - 0.224 * x) + x2 * (0.1904 - 0.167552 * x));
    }
    const double y = 1.0 + x;
    const auto bits = std::bit_cast<std::uint64_t>(y);
    const int e = static_cast<int>(bits >> 52) - 1023;
    if (e >= 1000) return std::exp2(std::log2(y) * -0.4);  // beyond the scale below, infinite or NaN
    const brown_power::Segment& s =
        brown_power::kSegmentTable[(bits >> (52 - brown_power::kSegmentBits)) & (brown_power::kSegments - 1)];
    const double m = std::bit_cast<double>((bits & 0x000fffffffffffffULL) | 0x3ff0000000000000ULL);
    const double t = (m - s.centre) * s.inverseCentre;
    const double t2 = t * t;
    const double p = (1.0 - 0.4 * t) + t2 * ((0.28 - 0.224 * t) + t2 * ((0.1904 - 0.167552 * t) + t2 * 0.1507968));
    const int q = e / 5;
    const double powerOfFour = std::bit_cast<double>(static_cast<std::uint64_t>(1023 - 2 * q) << 52);
    return s.scaled[static_cast<std::size_t>(e - 5 * q)] * p * powerOfFour;
}

}  // namespace lr8::synths
