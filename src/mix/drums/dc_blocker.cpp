/*
 * Runs a one-pole high-pass over samples in place and carries its last input and output from one
 * call to the next, so one instance serves one stream, block after block.
 */
#include "mix/drums/dc_blocker.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lr8::mix {
namespace {

// Below this the filter's memory is silence (about -200 dB).
constexpr double kSettled = 1e-10;

}  // namespace

DcBlocker::DcBlocker(double sampleRate) : pole_(std::exp(-2.0 * std::numbers::pi * kCornerHz / sampleRate)) {}

void DcBlocker::process(float* samples, int frames) {
    const bool silentInput = std::all_of(samples, samples + frames, [](float s) { return s == 0.0f; });
    // A nonzero last input still owes the output a step, so the block is skipped only when both
    // memories are at rest.
    if (silentInput && lastInput_ == 0.0 && std::fabs(lastOutput_) < kSettled) {
        lastOutput_ = 0.0;
        return;
    }
    for (int i = 0; i < frames; ++i) {
        const double x = samples[i];
        lastOutput_ = x - lastInput_ + pole_ * lastOutput_;
        lastInput_ = x;
        samples[i] = static_cast<float>(lastOutput_);
    }
}

}  // namespace lr8::mix
