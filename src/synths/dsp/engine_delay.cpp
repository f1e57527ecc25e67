#include "synths/dsp/engine_delay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lr8::synths {

double delayTimeSeconds(double knob) {
    return ((std::exp(3.0 * knob) - 1.0) * 1998.0 / (std::exp(3.0) - 1.0) + 2.0) * 0.001;
}

void EngineDelay::prepare(double sr, double feedbackLowpassHz) {
    constexpr double twoPi = 2.0 * std::numbers::pi;
    sampleRate = sr;
    const auto size = static_cast<std::size_t>(std::trunc(2.0 * sr)) + 8;
    lineL.assign(size, 0.0);
    lineR.assign(size, 0.0);
    timeCoef = 1.0 - std::exp(-1.0 / (0.06 * sr));
    gainCoef = 1.0 - std::exp(-1.0 / (0.01 * sr));
    lowpassCoef = 1.0 - std::exp(-twoPi * feedbackLowpassHz / sr);
    highpassCoef = 1.0 - std::exp(-twoPi * 60.0 / sr);
    clear();
}

void EngineDelay::clear() {
    std::fill(lineL.begin(), lineL.end(), 0.0);
    std::fill(lineR.begin(), lineR.end(), 0.0);
    lowL = lowR = bassL = bassR = 0.0;
    writePos = 0;
    silence = 0;
    isActive = false;
}

bool EngineDelay::beginBlock(const DelaySettings& s) {
    if (lineL.empty()) return false;
    const double size = static_cast<double>(lineL.size());
    // A time that is not a number keeps the previous one: it would otherwise
    // reach the line index.
    const double samples = s.time * sampleRate;
    targetTime = std::clamp(std::isnan(samples) ? targetTime : samples, 1.0, size - 4.0);
    feedback = std::clamp(s.feedback, 0.0, 1.0) * 1.02;
    stereo = std::clamp(s.stereo, 0.0, 1.0);
    targetWet = std::min(1.0, 2.0 * s.mix);
    on = s.on;
    targetInput = on ? 1.0 : 0.0;
    targetDry = on ? std::min(1.0, 2.0 * (1.0 - s.mix)) : 1.0;
    if (!isActive) {
        if (!on) return false;
        isActive = true;
        delayTime = targetTime;
        inputGain = 0.0;
        dryGain = 1.0;
        wetGain = targetWet;
        silence = 0;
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
        if (!stillActive) return;
    }
}

double EngineDelay::readCubic(const std::vector<double>& line) const {
    const std::size_t size = line.size();
    double r = static_cast<double>(writePos) - delayTime;
    while (r < 0.0) r += static_cast<double>(size);
    const auto i = static_cast<std::size_t>(r);
    const double x = r - static_cast<double>(i);
    const double p0 = line[i % size];
    const double pm = line[(i + size - 1) % size];
    const double p1 = line[(i + 1) % size];
    const double p2 = line[(i + 2) % size];
    return p0 + x * (0.5 * (p1 - pm) +
                     x * (pm - 2.5 * p0 + 2.0 * p1 - 0.5 * p2 +
                          x * (1.5 * (p0 - p1) + 0.5 * (p2 - pm))));
}

bool EngineDelay::step(double& left, double& right, double inputSum) {
    delayTime += (targetTime - delayTime) * timeCoef;
    inputGain += (targetInput - inputGain) * gainCoef;
    dryGain += (targetDry - dryGain) * gainCoef;
    wetGain += (targetWet - wetGain) * gainCoef;

    const double yL = readCubic(lineL);
    const double yR = readCubic(lineR);

    lowL += (yL - lowL) * lowpassCoef;
    lowR += (yR - lowR) * lowpassCoef;
    bassL += (lowL - bassL) * highpassCoef;
    bassR += (lowR - bassR) * highpassCoef;
    if (std::fabs(lowL) + std::fabs(lowR) + std::fabs(bassL) + std::fabs(bassR) < 1e-20) {
        lowL = lowR = bassL = bassR = 0.0;
    }
    const double bandL = lowL - bassL;
    const double bandR = lowR - bassR;

    const double x = inputSum * 0.5 * inputGain;
    const double s = stereo;
    lineL[writePos] = 1.5 * std::tanh((x + feedback * ((1.0 - s) * bandL + s * bandR)) / 1.5);
    lineR[writePos] =
        1.5 * std::tanh(((1.0 - s) * x + feedback * ((1.0 - s) * bandR + s * bandL)) / 1.5);
    if (++writePos == lineL.size()) writePos = 0;

    left = yL * wetGain + dryGain * left;
    right = yR * wetGain + dryGain * right;

    if (!on && inputGain < 1e-9 && std::fabs(dryGain - 1.0) < 1e-9) {
        silence = std::fabs(yL) + std::fabs(yR) < 1e-7 ? silence + 1 : 0;
        if (silence > lineL.size()) {
            clear();
            return false;
        }
    }
    return true;
}

}  // namespace lr8::synths
