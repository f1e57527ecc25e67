#pragma once

// Band-limiting helpers shared by the engines' naive oscillators.
namespace lr8::synths {

// PolyBLEP residual of a unit step at phase 0, for a phase x in [0, 1) that
// advances by h per sample; 0 away from the step and when h is not positive.
inline double polyBlep(double x, double h) {
    if (h <= 0.0) return 0.0;
    if (x < h) {
        const double q = x / h;
        return 2.0 * q - q * q - 1.0;
    }
    if (x > 1.0 - h) {
        const double q = (x - 1.0) / h;
        return q * q + 2.0 * q + 1.0;
    }
    return 0.0;
}

// Folds a phase in [0, 2) back into [0, 1).
inline double wrapUnit(double x) { return x >= 1.0 ? x - 1.0 : x; }

}  // namespace lr8::synths
