#pragma once

#include "synths/brown/brown_random.h"

namespace lr8::synths {

// The core's one LFO: triangle, square, sample-and-hold and smoothed noise,
// free-running or locked to the tempo.
class BrownLfo {
public:
    enum Wave { Triangle, Square, Random, Noise };

    // Per-block settings from the "lfo_*" knobs.
    struct Settings {
        double frequency = 0.0;  // Hz
        Wave wave = Triangle;
        bool inverted = false;
    };
    static Settings settings(double rate, double wave, bool synced, bool inverted, double bpm);

    // Sets the smoothing coefficients for the sample period.
    void setSamplePeriod(double dt);
    void restartPhase() { phase_ = 0.0; }

    // Advances one sample; true when the cycle wrapped in it.
    bool step(const Settings& s, double dt);

    double phase() const { return phase_; }
    double value() const { return value_; }              // pitch and pulse-width path
    double filterValue() const { return filterValue_; }  // cutoff path

private:
    static constexpr unsigned kSeed = 0x9e3779b9u;

    double phase_ = 0.0;
    double held_ = 0.0;
    double slowNoise_ = 0.0;
    double fastNoise_ = 0.0;
    double slowCoef_ = 0.0;
    double fastCoef_ = 0.0;
    double value_ = 0.0;
    double filterValue_ = 0.0;
    BrownRandom random_{kSeed};
};

}  // namespace lr8::synths
