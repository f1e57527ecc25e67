/*
 * Turns each input sample into four clipped values at the 4x rate and filters them back down to
 * one. settings derives drive and blend from the knob, and process applies them to the two
 * histories the object keeps. Those histories carry over between calls, so a signal's samples must
 * arrive in order through the same object.
 */
#include "synths/brown/brown_distortion.h"

#include <algorithm>
#include <cstddef>

#include "synths/brown/brown_curves.h"

namespace lr8::synths {

namespace {

// Symmetric 21-tap low-pass at the 4x rate.
constexpr std::array<double, 21> kKernel = {
    0.00261530901, 0.00252459504, -0.00333421823, -0.0153444562, -0.0263660325,  -0.0225179463, 0.00939923074,
    0.0714795821,  0.148742982,   0.213445174,    0.238711562,   0.213445174,    0.148742982,   0.0714795821,
    0.00939923074, -0.0225179463, -0.0263660325,  -0.0153444562, -0.00333421823, 0.00252459504, 0.00261530901};
constexpr double kClip = 0.0833;
constexpr double kFullyWetAmount = 0.2;

// Polyphase branch `phase` of the kernel applied to the input history.
double upsample(const std::array<double, 6>& h, std::size_t phase) {
    double sum = 0.0;
    // Phase 0 uses taps 0, 4, 8, 12, 16 and 20, so the history needs six inputs; the other phases
    // use five.
    for (std::size_t tap = phase, i = 0; tap < kKernel.size(); tap += 4, ++i) {
        sum += kKernel[tap] * h[i];
    }
    // Each branch's taps sum to about 0.25, so 4 restores unity gain.
    return 4.0 * sum;
}

}  // namespace

BrownDistortion::Settings BrownDistortion::settings(double amount) {
    Settings s;
    s.amount = amount;
    if (amount > 0.0) {
        s.drive = brownLateCurves().distortionDrive.at(amount);
        s.wet = std::min(amount / kFullyWetAmount, 1.0);
    }
    return s;
}

double BrownDistortion::process(double x, const Settings& s) {
    if (s.amount <= 0.0) return x;
    std::copy_backward(input_.begin(), input_.end() - 1, input_.end());
    input_[0] = s.drive * x;

    std::copy_backward(upsampled_.begin(), upsampled_.end() - 4, upsampled_.end());
    for (std::size_t phase = 0; phase < 4; ++phase) {
        // Phase 3 ends up newest (index 0).
        upsampled_[3 - phase] = std::clamp(upsample(input_, phase), -kClip, kClip);
    }

    double y = 0.0;
    for (std::size_t j = 0; j < kKernel.size(); ++j) y += kKernel[j] * upsampled_[j];
    return (1.0 - s.wet) * x + s.wet * y;
}

}  // namespace lr8::synths
