/*
 * Settles NaN, signed zeros, halves and infinities explicitly where plain C operations would
 * differ from ECMAScript.
 */
#include "json/ecma_math.h"

#include <cmath>

namespace lr8::json {

double mathMax(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return NAN;
    if (a == b) return std::signbit(a) ? b : a;
    return a > b ? a : b;
}

double mathMin(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return NAN;
    if (a == b) return std::signbit(a) ? a : b;
    return a < b ? a : b;
}

double mathRound(double x) {
    const double c = std::ceil(x);
    // For 2.5 the ceiling is 3 and 2.5 < 2.5 fails, giving 3; 2.4 gives 2.
    return x < c - 0.5 ? c - 1 : c;
}

double mathPow(double base, double exponent) {
    if (std::isnan(exponent)) return NAN;
    if (std::isinf(exponent) && std::fabs(base) == 1) return NAN;
    if (exponent == 2) return base * base;
    // sqrt keeps -0 and gives NaN for -infinity; adding 0.0 turns -0 into +0, and infinities
    // bypass sqrt.
    if (exponent == 0.5) return std::isinf(base) ? HUGE_VAL : std::sqrt(base + 0.0);
    return std::pow(base, exponent);
}

}  // namespace lr8::json
