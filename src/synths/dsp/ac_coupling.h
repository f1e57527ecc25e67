#pragma once

#include <cmath>
#include <numbers>

namespace lr8::synths {

// The capacitor an analogue voice leaves through: a one-pole high-pass far
// below hearing that takes off the mean a pulse of uneven width carries, so a
// note neither starts nor ends on a step. Its state is kept by the caller, so
// that several voices' filters can run side by side; V is double or a vector
// of doubles, one voice per lane.
struct AcCoupling {
    static constexpr double kCornerHz = 5.0;

    static double pole(double sampleRate) { return std::exp(-2.0 * std::numbers::pi * kCornerHz / sampleRate); }

    template <typename V>
    static V step(V x, V& input, V& output, V pole) {
        output = x - input + pole * output;
        input = x;
        return output;
    }
};

}  // namespace lr8::synths
