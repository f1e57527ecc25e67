#pragma once

#include <cmath>
#include <numbers>

namespace lr8::synths {

// The capacitor an analogue voice leaves through: a one-pole high-pass far
// below hearing that takes off the mean a pulse of uneven width carries, so a
// note neither starts nor ends on a step.
class AcCoupling {
public:
    static constexpr double kCornerHz = 5.0;

    explicit AcCoupling(double sampleRate) : pole_(std::exp(-2.0 * std::numbers::pi * kCornerHz / sampleRate)) {}

    double step(double x) {
        output_ = x - input_ + pole_ * output_;
        input_ = x;
        return output_;
    }

private:
    double pole_;
    double input_ = 0.0;
    double output_ = 0.0;
};

}  // namespace lr8::synths
