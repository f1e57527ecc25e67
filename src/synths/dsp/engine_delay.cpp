/*
 * Runs a stereo delay whose block settings become targets that each frame glides towards.
 * beginBlock() sets the targets and wakes an idle delay; step() then reads both lines, filters the
 * echoes, writes input plus feedback back and mixes the output. Switching off fades the input out
 * and the dry signal up to full while the echoes decay, until step() clears everything and reports
 * idle.
 */
#include "synths/dsp/engine_delay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lr8::synths {

// A knob at 0.5 gives about 0.366 s, well below the midpoint in time, so short delays get the
// finer control.
double delayTimeSeconds(double knob) {
    return ((std::exp(3.0 * knob) - 1.0) * 1998.0 / (std::exp(3.0) - 1.0) + 2.0) * 0.001;
}

void EngineDelay::prepare(double sr, double feedbackLowpassHz) {
    constexpr double twoPi = 2.0 * std::numbers::pi;
    sampleRate_ = sr;
    const auto size = static_cast<std::size_t>(std::trunc(2.0 * sr)) + 8;
    lineL_.assign(size, 0.0);
    lineR_.assign(size, 0.0);
    timeCoef_ = 1.0 - std::exp(-1.0 / (0.06 * sr));
    gainCoef_ = 1.0 - std::exp(-1.0 / (0.01 * sr));
    lowpassCoef_ = 1.0 - std::exp(-twoPi * feedbackLowpassHz / sr);
    highpassCoef_ = 1.0 - std::exp(-twoPi * 60.0 / sr);
    clear();
}

void EngineDelay::clear() {
    std::fill(lineL_.begin(), lineL_.end(), 0.0);
    std::fill(lineR_.begin(), lineR_.end(), 0.0);
    lowL_ = lowR_ = bassL_ = bassR_ = 0.0;
    writePos_ = 0;
    silence_ = 0;
    isActive_ = false;
}

bool EngineDelay::beginBlock(const DelaySettings& s) {
    if (lineL_.empty()) return false;
    const double size = static_cast<double>(lineL_.size());
    // A time that is not a number keeps the previous one: it would otherwise
    // reach the line index.
    const double samples = s.time * sampleRate_;
    // The upper limit keeps the read position inside the line: at 48 kHz the size is 96008 and the
    // longest delay 96004 samples.
    targetTime_ = std::clamp(std::isnan(samples) ? targetTime_ : samples, 1.0, size - 4.0);
    // Full feedback is slightly above unity; the tanh in step() keeps the loop bounded.
    feedback_ = std::clamp(s.feedback, 0.0, 1.0) * 1.02;
    stereo_ = std::clamp(s.stereo, 0.0, 1.0);
    targetWet_ = std::min(1.0, 2.0 * s.mix);
    on_ = s.on;
    targetInput_ = on_ ? 1.0 : 0.0;
    // A mix of 0.3 gives wet 0.6 and dry 1, 0.5 gives both at 1, and 0.75 gives wet 1 and dry 0.5.
    targetDry_ = on_ ? std::min(1.0, 2.0 * (1.0 - s.mix)) : 1.0;
    if (!isActive_) {
        if (!on_) return false;
        isActive_ = true;
        // Waking from idle jumps straight to the set time, so the first echoes do not sweep in
        // pitch; the input still fades in from zero.
        delayTime_ = targetTime_;
        inputGain_ = 0.0;
        dryGain_ = 1.0;
        wetGain_ = targetWet_;
        silence_ = 0;
    }
    return true;
}

void EngineDelay::process(float* left, float* right, int frames, const DelaySettings& settings) {
    if (!beginBlock(settings)) return;
    for (int i = 0; i < frames; ++i) {
        double l = left[i];
        double r = right[i];
        // The engines' outputs are added in single precision.
        const bool stillActive = step(l, r, static_cast<double>(left[i] + right[i]));
        left[i] = static_cast<float>(l);
        right[i] = static_cast<float>(r);
        // The frames left in the block stay as they are, which matches a dry gain that has settled
        // at 1.
        if (!stillActive) return;
    }
}

double EngineDelay::readCubic(const std::vector<double>& line) const {
    const std::size_t size = line.size();
    // With writePos_ 10, a delay of 12.25 and size 96008, r wraps from -2.25 to 96005.75, so the
    // read lies three quarters of the way from line[96005] to line[96006].
    double r = static_cast<double>(writePos_) - delayTime_;
    while (r < 0.0) r += static_cast<double>(size);
    const auto i = static_cast<std::size_t>(r);
    const double x = r - static_cast<double>(i);
    const double p0 = line[i % size];
    const double pm = line[(i + size - 1) % size];
    const double p1 = line[(i + 1) % size];
    const double p2 = line[(i + 2) % size];
    return p0 +
           x * (0.5 * (p1 - pm) + x * (pm - 2.5 * p0 + 2.0 * p1 - 0.5 * p2 + x * (1.5 * (p0 - p1) + 0.5 * (p2 - pm))));
}

bool EngineDelay::step(double& left, double& right, double inputSum) {
    delayTime_ += (targetTime_ - delayTime_) * timeCoef_;
    inputGain_ += (targetInput_ - inputGain_) * gainCoef_;
    dryGain_ += (targetDry_ - dryGain_) * gainCoef_;
    wetGain_ += (targetWet_ - wetGain_) * gainCoef_;

    const double yL = readCubic(lineL_);
    const double yR = readCubic(lineR_);

    lowL_ += (yL - lowL_) * lowpassCoef_;
    lowR_ += (yR - lowR_) * lowpassCoef_;
    bassL_ += (lowL_ - bassL_) * highpassCoef_;
    bassR_ += (lowR_ - bassR_) * highpassCoef_;
    // Zeroing tiny states keeps a decaying tail out of subnormal numbers, which can be slow to
    // compute with.
    if (std::fabs(lowL_) + std::fabs(lowR_) + std::fabs(bassL_) + std::fabs(bassR_) < 1e-20) {
        lowL_ = lowR_ = bassL_ = bassR_ = 0.0;
    }
    const double bandL = lowL_ - bassL_;
    const double bandR = lowR_ - bassR_;

    const double x = inputSum * 0.5 * inputGain_;
    const double s = stereo_;
    lineL_[writePos_] = 1.5 * std::tanh((x + feedback_ * ((1.0 - s) * bandL + s * bandR)) / 1.5);
    // At stereo 1 the right line gets no input, only the left line's feedback, so echoes alternate
    // between the channels.
    lineR_[writePos_] = 1.5 * std::tanh(((1.0 - s) * x + feedback_ * ((1.0 - s) * bandR + s * bandL)) / 1.5);
    if (++writePos_ == lineL_.size()) writePos_ = 0;

    left = yL * wetGain_ + dryGain_ * left;
    right = yR * wetGain_ + dryGain_ * right;

    if (!on_ && inputGain_ < 1e-9 && std::fabs(dryGain_ - 1.0) < 1e-9) {
        silence_ = std::fabs(yL) + std::fabs(yR) < 1e-7 ? silence_ + 1 : 0;
        // Echoes must stay quiet for more than a full lap of the line, since sound may still wait
        // in a part not yet read; one louder frame restarts the count.
        if (silence_ > lineL_.size()) {
            clear();
            return false;
        }
    }
    return true;
}

}  // namespace lr8::synths
