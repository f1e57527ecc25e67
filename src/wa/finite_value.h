#pragma once

#include <cmath>

namespace lr8::wa {

// The engine's one rule for values that are not finite: an entry point never
// passes NaN or an infinity into its state. Where nothing else is said, the
// setting keeps its previous value.

// Stores value in target (a number or an atomic one) when it is finite;
// otherwise target keeps its value.
template <class T>
void keepIfFinite(T& target, double value) {
    if (std::isfinite(value)) target = value;
}

// A finite value limited to [low, high]; NaN and the infinities keep the
// previous value.
inline double finiteClamped(double value, double previous, double low, double high) {
    if (!std::isfinite(value)) return previous;
    return value < low ? low : (value > high ? high : value);
}

}  // namespace lr8::wa
