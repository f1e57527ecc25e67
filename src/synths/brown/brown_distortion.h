#pragma once

#include <array>

namespace lr8::synths {

// The core's output distortion: the driven signal is upsampled 4x with a
// 21-tap kernel, hard-clipped, and filtered back down with the same kernel,
// blended with the dry signal up to amount 0.2 and fully wet above.
class BrownDistortion {
public:
    // Per-block settings from the "distortion" knob.
    struct Settings {
        double amount = 0.0;
        double drive = 1.0;
        double wet = 0.0;
    };
    static Settings settings(double amount);

    // One sample; with amount 0 the input passes unchanged and nothing moves.
    double process(double x, const Settings& s);

private:
    std::array<double, 6> input_{};       // driven input, newest first
    std::array<double, 21> upsampled_{};  // 4x-rate clipped values, newest first
};

}  // namespace lr8::synths
