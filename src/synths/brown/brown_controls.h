#pragma once

#include <array>
#include <cstddef>

namespace lr8::synths {

// The brown core's control slots (values 0..1) and the knob each one carries.
// Slots not named here keep their reset value and have no effect.
namespace brown_slot {
enum : int {
    Volume = 1,
    FineTune = 2,
    Octave = 3,
    PortaMode = 4,
    PortaAmount = 5,
    Poly = 8,
    LfoRate = 10,
    LfoWave = 11,
    LfoTrigger = 12,
    LfoSync = 13,
    LfoInvert = 14,
    DcoLfo = 15,
    DcoPwm = 16,
    DcoPwmSource = 17,
    DcoRange = 18,
    DcoSnap = 19,
    MixPulse = 20,
    MixSaw = 21,
    MixSub = 22,
    SubMode = 23,
    MixNoise = 24,
    NoiseWhite = 25,
    VcfCutoff = 26,
    VcfResonance = 27,
    VcfEnv = 28,
    VcfMod = 29,
    VcfKeyboard = 30,
    VcfEnvFull = 31,
    VcfVolumeComp = 32,
    VcaMode = 33,
    EnvMode = 34,
    EnvAttack = 35,
    EnvDecay = 36,
    EnvSustain = 37,
    EnvRelease = 38,
    BendVcf = 39,
    BendDco = 40,
    BendMod = 41,
    VelVolume = 42,
    VelEnv = 43,
    PortaLong = 54,
    Declick = 57,
    FmPulse = 61,
    FmSaw = 62,
    FmSub = 63,
    FmNoise = 64,
    FmIntensity = 65,
    Distortion = 73,
    Vcf12Db = 74,
};
}  // namespace brown_slot

inline constexpr std::size_t kBrownSlotCount = 76;
using BrownControls = std::array<double, kBrownSlotCount>;

// The values every slot takes at reset; they match the engine's table defaults.
BrownControls brownResetControls();

// Switches count as on above 0.5.
inline bool brownSwitchOn(double value) { return value > 0.5; }

// The bend range in semitones that a "bend_dco" value gives, the same up and
// down.
inline double brownBendRange(double bendDco) { return 12.0 * bendDco; }

}  // namespace lr8::synths
