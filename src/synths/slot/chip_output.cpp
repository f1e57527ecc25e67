/*
 * Coarsens a stereo block in place: each frame goes through sample hold, rounding to a grid, an
 * optional stepped level and a width change, in that order. Hold phase, held frame and level
 * envelope stay in the object between calls, so consecutive blocks continue one another.
 */
#include "synths/slot/chip_output.h"

#include <algorithm>
#include <cmath>

namespace lr8::synths {

namespace {

constexpr double kSilentEnvelope = 1e-4;
constexpr double kHoldFloorHz = 4000.0;
constexpr double kEnvelopeReleaseSeconds = 0.03;
constexpr double kLevelUpdatesPerSecond = 60.0;

}  // namespace

void ChipOutput::restart() {
    holdPhase_ = 1.0;
    // At 0 the next levelGain() call recomputes steppedLevel_, so the value from before the
    // restart is not used.
    levelCountdown_ = 0;
    envelope_ = 0.0;
}

double ChipOutput::levelGain(double a, double b, double steps, double release, int levelPeriod) {
    const double m = std::max(std::fabs(a), std::fabs(b));
    // The envelope jumps up to a new peak at once and falls back exponentially.
    envelope_ = m > envelope_ ? m : m * (1.0 - release) + envelope_ * release;
    if (--levelCountdown_ <= 0) {
        levelCountdown_ = levelPeriod;
        // The envelope rounded to a multiple of 3 dB.
        steppedLevel_ = envelope_ < kSilentEnvelope
                            ? 0.0
                            : std::pow(10.0, std::round(20.0 * std::log10(envelope_) / 3.0) * 3.0 / 20.0);
    }
    // The gain moves the envelope onto its step: 0.6 is about -4.4 dB, rounds to -3 dB or 0.708,
    // and gives about 1.18. Near silence it stays 1, which avoids dividing by almost nothing.
    const double g = envelope_ < kSilentEnvelope ? 1.0 : std::clamp(steppedLevel_ / envelope_, 0.0, 4.0);
    appliedGain_ = (g - 1.0) * steps + 1.0;
    return appliedGain_;
}

void ChipOutput::process(float* left, float* right, int frames, double sampleRate, const ChipOutputSettings& settings) {
    // Grid steps per unit of amplitude: 2^15 = 32768 at bits 0, 2^3 = 8 at bits 1.
    const double q = std::pow(2.0, 16.0 - 12.0 * settings.bits - 1.0);
    // The share of a new frame gained per output frame: at 48000 Hz and rate 1 it is 1/12, so each
    // input frame taken is held for twelve.
    const double ratio = std::min(1.0, std::pow(kHoldFloorHz / sampleRate, settings.rate));
    const double steps = std::clamp(settings.steps, 0.0, 1.0);
    const double width = std::clamp(settings.width, 0.0, 1.0) * 2.0;
    const double release = std::exp(-1.0 / (sampleRate * kEnvelopeReleaseSeconds));
    const int levelPeriod = static_cast<int>(std::max(1L, std::lround(sampleRate / kLevelUpdatesPerSecond)));

    for (int n = 0; n < frames; ++n) {
        holdPhase_ += ratio;
        if (holdPhase_ >= 1.0) {
            holdPhase_ -= 1.0;
            heldLeft_ = left[n];
            heldRight_ = right[n];
        }
        double a = std::round(q * heldLeft_) / q;
        double b = std::round(q * heldRight_) / q;
        if (steps > 0.0) {
            const double gain = levelGain(a, b, steps, release, levelPeriod);
            a *= gain;
            b *= gain;
        }
        const double mid = (a + b) / 2.0;
        const double side = (a - b) / 2.0 * width;
        left[n] = static_cast<float>(mid + side);
        right[n] = static_cast<float>(mid - side);
    }
}

}  // namespace lr8::synths
