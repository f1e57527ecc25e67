#include "synths/bobby/bobby_chorus.h"

#include <cmath>
#include <numbers>

#include "synths/bobby/bobby_calibration.h"

namespace lr8::synths {

namespace {
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kDryGain = 0.707;
}  // namespace

BobbyChorus::BobbyChorus(double sr)
    : sampleRate(sr), line(4 + static_cast<std::size_t>(std::floor(0.02 * sr)), 0.0) {}

void BobbyChorus::beginBlock(double onSlot, double modeSlot, double noiseSlot,
                             const BobbyCalibration& cal) {
    enabled = onSlot >= 0.5 && modeSlot > 0.1;
    dual = modeSlot >= 0.85;
    modeOne = modeSlot < 0.5;
    hiss = noiseSlot >= 0.5;
    const double rateHz = modeOne ? 0.409 : (dual ? 8.02 : 0.745);
    phaseIncrement = rateHz / sampleRate;
    wet = dual ? cal.cho3Wet : cal.chorusWet;
    sign = dual ? cal.cho3Sign : 1.0;
    tapCoef = 1.0 - std::exp(-kTwoPi * cal.chorusLp / sampleRate);
    noiseAmplitude = std::pow(10.0, cal.chorusNoiseDb / 20.0) * 1.732;
    dualHighPass = cal.cho3Hp > 0.0;
    highPassCoef = 1.0 - std::exp(-kTwoPi * cal.cho3Hp / sampleRate);
}

double BobbyChorus::readTap(double delayMs) const {
    const double size = static_cast<double>(line.size());
    double position = writeIndex - delayMs * 0.001 * sampleRate;
    while (position < 0.0) position += size;
    const double base = std::floor(position);
    const double frac = position - base;
    const auto i = static_cast<std::size_t>(base) % line.size();
    const std::size_t next = i + 1 == line.size() ? 0 : i + 1;
    return line[i] + (line[next] - line[i]) * frac;
}

void BobbyChorus::process(double y, double& left, double& right) {
    line[writeIndex] = y;
    left = right = y;
    if (enabled) {
        phase += phaseIncrement;
        if (phase >= 1.0) phase -= 1.0;

        double delay1, delay2;
        if (dual) {
            delay1 = delay2 = 3.44 + 0.2285 * std::sin(kTwoPi * phase);
        } else {
            const double t = (4.0 * std::fabs(phase - 0.5) - 1.0) * 2.16;
            delay1 = (modeOne ? 3.29 : 3.38) + t;
            delay2 = (modeOne ? 3.56 : 3.5) - t;
        }
        const double n = hiss ? noise.next() * noiseAmplitude : 0.0;
        tap1 += (readTap(delay1) + n - tap1) * tapCoef;
        tap2 += (readTap(delay2) + n - tap2) * tapCoef;

        if (dual) {
            double w = tap1;
            if (dualHighPass) {
                highPass += (w - highPass) * highPassCoef;
                w -= highPass;
            }
            left = right = wet * sign * w + kDryGain * y;
        } else {
            left = wet * tap1 + kDryGain * y;
            right = wet * tap2 + kDryGain * y;
        }
    }
    if (++writeIndex == static_cast<int>(line.size())) writeIndex = 0;
}

}  // namespace lr8::synths
