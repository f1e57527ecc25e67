#pragma once

namespace lr8::json {

// ECMAScript Math.max of two numbers: NaN wins, +0 is above -0.
double mathMax(double a, double b);

// ECMAScript Math.min of two numbers: NaN wins, -0 is below +0.
double mathMin(double a, double b);

// ECMAScript Math.round: halves go upwards, -0.5 gives -0.
double mathRound(double x);

// Power with ECMAScript's edge cases: a NaN exponent, or an infinite one with
// a base of 1 or -1, gives NaN; other cases follow the C library's pow.
double mathPow(double base, double exponent);

}  // namespace lr8::json
