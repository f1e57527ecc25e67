/*
 * Turns the LFO knobs into a frequency and a wave choice, then advances one oscillator sample by
 * sample. The result of settings() goes into step(), which leaves separate values for the pitch
 * and cutoff paths. setSamplePeriod() must run before Noise is used: both smoothing coefficients
 * start at 0 and would hold the noise at 0.
 */
#include "synths/brown/brown_lfo.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synths/brown/brown_curves.h"

namespace lr8::synths {

BrownLfo::Settings BrownLfo::settings(double rate, double wave, bool synced, bool inverted, double bpm) {
    Settings s;
    if (synced) {
        // Rounds to one of 41 divisions: rate 0.5 gives floor(20.5) = 20.
        const int index = std::clamp(static_cast<int>(std::floor(rate * 40.0 + 0.5)), 0, 40);
        s.frequency = 1.0 / (lfoSyncBeats(index) * 60.0 / std::max(bpm, 1.0));
    } else {
        s.frequency = brownCurves().lfoRate.at(rate);
    }
    s.wave = wave < 1.0 / 6.0 ? Triangle : wave < 0.5 ? Square : wave < 5.0 / 6.0 ? Random : Noise;
    s.inverted = inverted;
    return s;
}

void BrownLfo::setSamplePeriod(double dt) {
    slowCoef_ = 1.0 - std::exp(-dt * 188.49555921538757);  // 30 Hz
    fastCoef_ = 1.0 - std::exp(-2.0 * std::numbers::pi * 1000.0 * dt);
}

bool BrownLfo::step(const Settings& s, double dt) {
    phase_ += s.frequency * dt;
    const bool wrapped = phase_ >= 1.0;
    if (wrapped) {
        phase_ -= std::floor(phase_);
        held_ = random_.next();
    }
    // Drawn whatever the wave, so the smoothed noise is already running when Noise is selected.
    const double e = random_.next();
    slowNoise_ += (e - slowNoise_) * slowCoef_;
    fastNoise_ += (e - fastNoise_) * fastCoef_;

    const double p = phase_;
    double wave = 0.0;
    switch (s.wave) {
        case Triangle: wave = p < 0.25 ? 4.0 * p : p < 0.75 ? 2.0 - 4.0 * p : 4.0 * p - 4.0; break;
        case Square: wave = p < 0.5 ? 1.0 : -1.0; break;
        case Random: wave = held_; break;
        case Noise: wave = std::clamp(slowNoise_ * 2.15, -1.0, 1.0); break;
    }
    double filter = s.wave == Noise ? std::clamp(fastNoise_ * 1.72, -2.0, 2.0) : wave;
    if (s.inverted) {
        wave = -wave;
        filter = -filter;
    }
    value_ = wave;
    filterValue_ = filter;
    return wrapped;
}

}  // namespace lr8::synths
