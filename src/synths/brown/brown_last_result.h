#pragma once

#include <limits>

namespace lr8::synths {

// A function's result remembered for its last argument: a voice's pitch,
// cutoff and pulse width, and the cutoff knob, hold still for most samples.
class BrownLastResult {
public:
    template <class Function>
    double at(double x, Function f) {
        if (!(x == x_)) {
            x_ = x;
            y_ = f(x);
        }
        return y_;
    }

private:
    double x_ = std::numeric_limits<double>::quiet_NaN();
    double y_ = 0.0;
};

}  // namespace lr8::synths
