#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace lr8::synths {

// Elementary functions for the engines' per-sample paths: inline, branching
// on the data only for range checks (and tanh near 0), and written so that
// their few multiply-adds run side by side rather than in one long chain. They stay
// within 1e-14 of the library's results (relative for exp2, exp and tanh;
// absolute for sin, whose argument stays below 2^20): far below anything
// audible, though not bit for bit. NaN in gives NaN out; infinities give the
// functions' limits.

namespace fast_math_detail {

// 2^(j / 64) for j = 0..63, from the exponential series in long double.
inline constexpr std::array<double, 64> kExp2Fractions = [] {
    std::array<double, 64> table{};
    for (int j = 0; j < 64; ++j) {
        const long double y = j / 64.0L * 0.693147180559945309417232121458176568L;
        long double term = 1.0L, sum = 1.0L;
        for (int n = 1; n < 30; ++n) {
            term *= y / n;
            sum += term;
        }
        table[static_cast<std::size_t>(j)] = static_cast<double>(sum);
    }
    return table;
}();

// Rounds to the nearest integer (ties to even) for |x| < 2^51 and returns it
// both as a double and as an integer, without a conversion that could
// overflow on NaN.
struct Rounded {
    double value;
    std::int64_t integer;
};
inline Rounded roundToInteger(double x) {
    constexpr double kShifter = 0x1.8p52;
    const double shifted = x + kShifter;
    return {shifted - kShifter, std::bit_cast<std::int64_t>(shifted) - std::bit_cast<std::int64_t>(kShifter)};
}

// e^t - 1 for |t| <= ln(2) / 128: the series to t^5, first omitted term
// below 2^-54.
inline double expm1Small(double t) {
    const double t2 = t * t;
    return t + t2 * ((1.0 / 2 + t * (1.0 / 6)) + t2 * (1.0 / 24 + t * (1.0 / 120)));
}

// sin(r) and cos(r) for |r| <= pi / 4 (a little beyond is fine): their
// series to r^15 and r^14, first omitted terms below 2^-54 and 2^-49.
inline double sinReduced(double r) {
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double low = (-1.0 / 6 + r2 * (1.0 / 120)) + r4 * (-1.0 / 5040 + r2 * (1.0 / 362880));
    const double high = (-1.0 / 39916800 + r2 * (1.0 / 6227020800.0)) + r4 * (-1.0 / 1307674368000.0);
    return r + r * r2 * (low + r4 * r4 * high);
}
inline double cosReduced(double r) {
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double low = (-1.0 / 2 + r2 * (1.0 / 24)) + r4 * (-1.0 / 720 + r2 * (1.0 / 40320));
    const double high = (-1.0 / 3628800 + r2 * (1.0 / 479001600)) + r4 * (-1.0 / 87178291200.0);
    return 1.0 + r2 * (low + r4 * r4 * high);
}

// sin(quarter x pi / 2 + r) for an integer number of quarter turns. Both
// series are worked out and one is picked, so the quarter costs no branch.
inline double sinOfQuarters(std::int64_t quarter, double r) {
    const std::array<double, 2> values = {sinReduced(r), cosReduced(r)};
    const double v = values[static_cast<std::size_t>(quarter & 1)];
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) ^ (static_cast<std::uint64_t>(quarter & 2) << 62));
}

}  // namespace fast_math_detail

// 2^x.
inline double fastExp2(double x) {
    namespace d = fast_math_detail;
    // Overflow, subnormal results, infinities and NaN go to the library.
    if (!(std::fabs(x) <= 1022.0)) return std::exp2(x);
    // x = m + j / 64 + r with |r| <= 1 / 128; 64x - k is exact.
    const d::Rounded k = d::roundToInteger(64.0 * x);
    const double t = (64.0 * x - k.value) * (std::numbers::ln2 / 64.0);
    const std::int64_t m = k.integer >> 6;
    const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(m + 1023) << 52) *
                         d::kExp2Fractions[static_cast<std::size_t>(k.integer & 63)];
    return scale + scale * d::expm1Small(t);
}

// e^x.
inline double fastExp(double x) { return fastExp2(x * std::numbers::log2e); }

// tanh(x). Beyond |x| = 19.1 tanh rounds to +-1 in double.
inline double fastTanh(double x) {
    const double ax = std::fabs(x);
    if (ax < 0.0625) {
        // The odd series to x^9; the first omitted term is below 2^-46 of x.
        const double x2 = x * x;
        return x + x * x2 * ((-1.0 / 3 + x2 * (2.0 / 15)) + x2 * x2 * (-17.0 / 315 + x2 * (62.0 / 2835)));
    }
    if (!(ax <= 19.1)) return ax > 19.1 ? std::copysign(1.0, x) : x;
    const double e = fastExp2(ax * (2.0 * std::numbers::log2e));
    return std::copysign((e - 1.0) / (e + 1.0), x);
}

// sin(2 pi t) for a phase t in turns (any t below 2^49 in size).
inline double fastSinTurns(double t) {
    const fast_math_detail::Rounded q = fast_math_detail::roundToInteger(4.0 * t);
    // 4t - q is exact: q is 0 or within a factor of two of 4t.
    return fast_math_detail::sinOfQuarters(q.integer, (4.0 * t - q.value) * (0.5 * std::numbers::pi));
}

// sin(x) for radians. Arguments beyond 2^20 (and infinities and NaN) go to
// the library, where the two-part reduction below would lose digits.
inline double fastSin(double x) {
    if (!(std::fabs(x) < 0x1p20)) return std::sin(x);
    // pi / 2 split so that q x kHalfPiHigh is exact for |q| < 2^20.
    constexpr double kHalfPiHigh = 0x1.921fb544p0;
    constexpr double kHalfPiLow = 0x1.0b4611a626331p-34;
    const fast_math_detail::Rounded q = fast_math_detail::roundToInteger(x * (2.0 / std::numbers::pi));
    const double r = (x - q.value * kHalfPiHigh) - q.value * kHalfPiLow;
    return fast_math_detail::sinOfQuarters(q.integer, r);
}

}  // namespace lr8::synths
