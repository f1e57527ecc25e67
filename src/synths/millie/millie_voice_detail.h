#pragma once

#include <cmath>
#include <numbers>

#include "synths/millie/millie_params.h"

// Names and small helpers shared by the millie voice's source files.
namespace lr8::synths::millie_detail {

// Control slots the voice reads, by what they do.
// clang-format off
enum Slot : int {
    Vco1Freq = 0, Vco2Freq = 1, Vco1Pw = 2, Vco2Pw = 3, Vco1Mix = 4, Vco2Mix = 5, Vco3Mix = 6,
    Vco1Mod = 7, Vco2Mod = 8, Vco1ModSrc = 9, Vco2ModSrc = 10, Vco2Sync = 11, Cutoff = 12,
    Resonance = 13, FilterMode = 14, FilterModSrc = 15, FilterModDepth = 16, Bandpass = 17,
    Env1Attack = 18, Env2Attack = 21, LfoRate = 24, LfoSync = 25, LfoSyncRate = 26, Vco3Freq = 27,
    Vco3Shape = 28, Vco3EnvSrc = 30, Vco3LfoMode = 31, Vco3Retrig = 32, LfoShape = 37,
    LfoRetrig = 38, LfoIntro = 39, VelCutoff = 41, VelMode = 43, VelVco1Mod = 45, VelVco2Mod = 46,
    VelAmp = 47, VelEnv1 = 48, VelEnv2 = 49, VelVco1 = 50, VelVco2 = 51, VelVco3 = 52,
    AtCutoff = 54, AtAmp = 55, AtLfo = 58, KeyTrack = 59, TrackCentre = 60, KeyMode = 61,
    KeyAssign = 62, KeyOctave = 63, Portamento = 64, VibRate = 66, VibAmount = 67, BendRange = 75,
    Tune = kMillieTuneSlot, Master = 87, Volume = 88,
};
// clang-format on

// Three-way switches read their slot against these thresholds.
inline constexpr double kFirstChoice = 0.275;
inline constexpr double kLastChoice = 0.725;

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Pitches are in cents, 6900 being A4 at 440 Hz.
inline double centsToHz(double cents) { return 440.0 * std::exp2((cents - 6900.0) / 1200.0); }

// 2^(cents / 1200) for the oscillators' random drift, far cheaper than exp2.
// The drift never leaves 1.732 x 0.048 / sqrt(pi x dt) cents (about 15 at
// 48 kHz, 29 at 192 kHz); up to 60 cents this series is within one ulp of exp2.
inline double driftRatio(double cents) {
    const double x = cents * (std::numbers::ln2 / 1200.0);
    return 1.0 +
           x * (1.0 + x * (1.0 / 2.0 +
                           x * (1.0 / 6.0 +
                                x * (1.0 / 24.0 +
                                     x * (1.0 / 120.0 + x * (1.0 / 720.0 + x / 5040.0))))));
}

}  // namespace lr8::synths::millie_detail
