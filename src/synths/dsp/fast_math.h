#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace lr8::synths {

// Elementary functions for the engines' per-sample paths, several times
// cheaper than the library's and close to its results: within a few units in
// the last place of double over the ranges the engines use (relative for
// exp2, expm1, exp and tanh; absolute for sin and cos, whose arguments stay
// below 2^20 radians). No table, no branch on data beyond a range check, no
// errno. NaN in gives NaN out; infinities give the functions' limits.

namespace fast_math_detail {

// e^y - 1 for |y| <= ln(2) / 2: Taylor series to y^13, whose first omitted
// term is below 2^-53 of the result there.
inline double expm1Reduced(double y) {
    constexpr double c[] = {1.0 / 2,        1.0 / 6,         1.0 / 24,        1.0 / 120,        1.0 / 720,
                            1.0 / 5040,     1.0 / 40320,     1.0 / 362880,    1.0 / 3628800,    1.0 / 39916800,
                            1.0 / 479001600, 1.0 / 6227020800.0};
    double p = c[11];
    for (int i = 10; i >= 0; --i) p = p * y + c[i];
    return y + y * y * p;
}

// Rounds to the nearest integer (ties to even) for |x| < 2^51 and returns it
// both as a double and in the low bits of an integer, without a conversion
// that could overflow.
struct Rounded {
    double value;
    std::int64_t integer;
};
inline Rounded roundToInteger(double x) {
    constexpr double kShifter = 0x1.8p52;
    const double shifted = x + kShifter;
    return {shifted - kShifter, std::bit_cast<std::int64_t>(shifted) - std::bit_cast<std::int64_t>(kShifter)};
}

// Odd and even Taylor series of sin and cos for |r| <= pi / 4, to r^17 and
// r^16; the first omitted terms are below 2^-55.
inline double sinReduced(double r) {
    const double r2 = r * r;
    constexpr double c[] = {-1.0 / 6,          1.0 / 120,           -1.0 / 5040,           1.0 / 362880,
                            -1.0 / 39916800,   1.0 / 6227020800.0,  -1.0 / 1307674368000.0, 1.0 / 355687428096000.0};
    double p = c[7];
    for (int i = 6; i >= 0; --i) p = p * r2 + c[i];
    return r + r * r2 * p;
}
inline double cosReduced(double r) {
    const double r2 = r * r;
    constexpr double c[] = {-1.0 / 2,         1.0 / 24,          -1.0 / 720,            1.0 / 40320,
                            -1.0 / 3628800,   1.0 / 479001600,   -1.0 / 87178291200.0,  1.0 / 20922789888000.0};
    double p = c[7];
    for (int i = 6; i >= 0; --i) p = p * r2 + c[i];
    return 1.0 + r2 * p;
}

// sin(quarter x pi / 2 + r) for an integer number of quarter turns.
inline double sinOfQuarters(std::int64_t quarter, double r) {
    const double s = (quarter & 1) == 0 ? sinReduced(r) : cosReduced(r);
    return (quarter & 2) == 0 ? s : -s;
}

}  // namespace fast_math_detail

// 2^x.
inline double fastExp2(double x) {
    // Overflow, subnormal results and infinities go to the library.
    if (!(std::fabs(x) <= 1022.0)) return std::isnan(x) ? x : std::exp2(x);
    const fast_math_detail::Rounded k = fast_math_detail::roundToInteger(x);
    const double scale = std::bit_cast<double>(static_cast<std::uint64_t>(k.integer + 1023) << 52);
    return scale + scale * fast_math_detail::expm1Reduced((x - k.value) * std::numbers::ln2);
}

// e^x.
inline double fastExp(double x) { return fastExp2(x * std::numbers::log2e); }

// e^x - 1, accurate near 0 as well.
inline double fastExpm1(double x) {
    if (std::fabs(x) <= 0.5 * std::numbers::ln2) return fast_math_detail::expm1Reduced(x);
    return fastExp(x) - 1.0;
}

// tanh(x). Beyond |x| = 19.1 tanh rounds to +-1 in double.
inline double fastTanh(double x) {
    const double ax = std::fabs(x);
    if (ax > 19.1) return std::copysign(1.0, x);
    const double e = fastExpm1(2.0 * ax);
    return std::copysign(e / (e + 2.0), x);
}

// sin(2 pi t) for a phase t in turns (any finite t below 2^50 in size).
inline double fastSinTurns(double t) {
    const fast_math_detail::Rounded q = fast_math_detail::roundToInteger(4.0 * t);
    // 4t - q is exact: both lie within a factor of two of each other or q is 0.
    return fast_math_detail::sinOfQuarters(q.integer, (4.0 * t - q.value) * (0.5 * std::numbers::pi));
}

// sin(x) for radians. Arguments beyond 2^20 go to the library, where the
// two-part reduction below would lose digits.
inline double fastSin(double x) {
    if (!(std::fabs(x) < 0x1p20)) return std::sin(x);
    // pi / 2 split so that q x kHalfPiHigh is exact for |q| < 2^21.
    constexpr double kHalfPiHigh = 0x1.921fb544p0;
    constexpr double kHalfPiLow = 0x1.0b4611a626331p-34;
    const fast_math_detail::Rounded q = fast_math_detail::roundToInteger(x * (2.0 / std::numbers::pi));
    const double r = (x - q.value * kHalfPiHigh) - q.value * kHalfPiLow;
    return fast_math_detail::sinOfQuarters(q.integer, r);
}

}  // namespace lr8::synths
