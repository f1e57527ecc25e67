#pragma once

#include <cmath>

namespace lr8::synths {

// The bobby core's control slots (values 0..1) and the knob each one carries.
// Slots not named here keep their reset value and have no effect.
namespace bobby_slot {
enum : int {
    Volume = 0,
    Tune = 1,
    Unison = 2,
    UnisonDetune = 3,
    DcoLfo = 6,
    DcoPwm = 7,
    DcoPwmMode = 8,
    DcoPulse = 9,
    DcoSaw = 10,
    DcoSub = 12,
    DcoNoise = 13,
    VcfFreq = 14,
    VcfRes = 15,
    VcfEnvPol = 16,
    VcfEnv = 17,
    VcfLfo = 18,
    VcfKybd = 19,
    Hpf = 20,
    VcaMode = 21,
    DlyOn = 22,
    DlyTime = 25,
    DlyFb = 26,
    DlyStereo = 27,
    DlyMix = 28,
    EnvA = 35,
    EnvD = 36,
    EnvS = 37,
    EnvR = 38,
    LfoRate = 45,
    LfoDelay = 47,
    ChorusOn = 54,
    ChorusMode = 55,
    ChorusNoise = 56,
    BendDco = 64,
    BendVcf = 65,
};
}  // namespace bobby_slot

// The bend range in semitones that a "bend_dco" value gives, the same up and
// down: whole semitones.
inline double bobbyBendRange(double bendDco) { return std::round(bendDco * 12.0); }

}  // namespace lr8::synths
