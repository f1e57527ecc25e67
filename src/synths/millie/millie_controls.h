#pragma once

namespace lr8::synths {

// Control ids of the parameters the millie engine reads from its value store
// itself; the tempo row is dropped (the engine takes setTempo instead).
inline constexpr int kMillieTempoControlId = -1;
inline constexpr int kMillieDelayControlId = -2;
inline constexpr int kMillieUnisonControlId = -3;
inline constexpr int kMilliePolyControlId = -4;
// Control ids 0..92 are slots of every voice.
inline constexpr int kMillieVoiceSlotCount = 93;
// The voice slot that holds the tuning reference (A4 = 430 + 20 x v Hz).
inline constexpr int kMillieTuneSlot = 76;

// The millie voice's control slots (values 0..1) and the knob each one carries.
// Slots not named here keep their reset value and have no effect.
namespace millie_slot {
enum : int {
    Vco1Freq = 0,
    Vco2Freq = 1,
    Vco1Pw = 2,
    Vco2Pw = 3,
    Vco1Mix = 4,
    Vco2Mix = 5,
    Vco3Mix = 6,
    Vco1Mod = 7,
    Vco2Mod = 8,
    Vco1ModSrc = 9,
    Vco2ModSrc = 10,
    Vco2Sync = 11,
    Cutoff = 12,
    Resonance = 13,
    FilterMode = 14,
    FilterModSrc = 15,
    FilterModDepth = 16,
    Bandpass = 17,
    Env1Attack = 18,
    Env1Decay = 19,
    Env1Sustain = 20,
    Env2Attack = 21,
    Env2Decay = 22,
    Env2Sustain = 23,
    LfoRate = 24,
    LfoSync = 25,
    LfoSyncRate = 26,
    Vco3Freq = 27,
    Vco3Shape = 28,
    Vco3EnvSrc = 30,
    Vco3LfoMode = 31,
    Vco3Retrig = 32,
    LfoShape = 37,
    LfoRetrig = 38,
    LfoIntro = 39,
    VelCutoff = 41,
    VelMode = 43,
    VelVco1Mod = 45,
    VelVco2Mod = 46,
    VelAmp = 47,
    VelEnv1 = 48,
    VelEnv2 = 49,
    VelVco1 = 50,
    VelVco2 = 51,
    VelVco3 = 52,
    AtCutoff = 54,
    AtAmp = 55,
    AtLfo = 58,
    KeyTrack = 59,
    TrackCentre = 60,
    KeyMode = 61,
    KeyAssign = 62,
    KeyOctave = 63,
    Portamento = 64,
    VibRate = 66,
    VibAmount = 67,
    BendRange = 75,
    Tune = kMillieTuneSlot,
    Master = 87,
    Volume = 88,
};
}  // namespace millie_slot

}  // namespace lr8::synths
