/*
 * Holds the engine's panel as constant rows and turns them into a parameter list on request. A row
 * ties a string id and its display texts to a kind, a choice list, a default and the control slot
 * that the voice code reads by the same brown_slot name. Choices and defaults are positions from 0
 * to 1, which the reading code splits with thresholds, so moving a choice value here means
 * checking those thresholds too.
 */
#include "synths/brown/brown_param_table.h"

#include "synths/brown/brown_controls.h"
#include "synths/param_row.h"

namespace lr8::synths {

namespace {

namespace k = brown_slot;
using enum ParamKind;

// Negative, so it must not be used as an index into the controls. Five rows share it, which leaves
// the string id to tell them apart.
constexpr int kDelay = -2;
// Four-way switches sit at 0, 1/3, 2/3 and 1. The cuts at 1/6, 1/2 and 5/6 in the LFO and voice
// code lie halfway between neighbours, so a slightly inexact value still selects the intended
// choice.
constexpr double kThird = 1.0 / 3.0;
constexpr double kTwoThirds = 2.0 / 3.0;

// Same order as BrownLfo::Wave: 2/3 is past 0.5 and below 5/6, so settings() reads it as Random.
constexpr ParamChoice kLfoWave[] = {{"Triangle", 0.0}, {"Square", kThird}, {"Random", kTwoThirds}, {"Noise", 1.0}};
// The voice takes values below 0.25 as the envelope and from 0.75 up as the LFO; those between
// leave the width to the PWM knob alone.
constexpr ParamChoice kDcoPwmSrc[] = {{"ENV", 0.0}, {"MAN", 0.5}, {"LFO", 1.0}};
// The voice shifts by -2, -1, 0 and +1 octaves for these. The default 0.3f does not equal kThird
// but lies between 1/6 and 1/2, so it reads as 8'.
constexpr ParamChoice kDcoRange[] = {{"16'", 0.0}, {"8'", kThird}, {"4'", kTwoThirds}, {"2'", 1.0}};
constexpr ParamChoice kOctave[] = {{"Low", 0.0}, {"Normal", 0.5}, {"High", 1.0}};
constexpr ParamChoice kSubMode[] = {{"-2 oct 25%", 0.0}, {"-2 oct", 0.5}, {"-1 oct", 1.0}};
// The envelope is chosen strictly above 0.5, so exactly 0.5 still gates.
constexpr ParamChoice kVcaMode[] = {{"GATE", 0.0}, {"ENV", 1.0}};
// The row's default is the number 1.0, not a name, so giving GATE+TRIG another position would
// change the initial mode.
constexpr ParamChoice kEnvMode[] = {{"LFO", 0.0}, {"GATE", 0.5}, {"GATE+TRIG", 1.0}};
// The default 0.6f matches no entry exactly; it lies 0.1 from Off and 0.4 from On.
constexpr ParamChoice kPortaMode[] = {{"Auto", 0.0}, {"Off", 0.5}, {"On", 1.0}};

// Defaults written with an f are the measured model's single-precision values.
// clang-format off
constexpr ParamRow kParamRows[] = {
    // id, group, label, kind, choices, default, controlId
    {"lfo_rate",     "LFO",      "Rate",        Continuous, {},         0.5,         k::LfoRate},
    {"lfo_wave",     "LFO",      "Wave",        Choice,     kLfoWave,   0.0,         k::LfoWave},
    {"lfo_trigger",  "LFO",      "Trigger",     Toggle,     {},         0.0,         k::LfoTrigger},
    {"lfo_sync",     "LFO",      "Tempo Sync",  Toggle,     {},         0.0,         k::LfoSync},
    {"lfo_inv",      "LFO",      "Invert",      Toggle,     {},         0.0,         k::LfoInvert},
    {"dco_lfo",      "DCO",      "LFO",         Continuous, {},         0.0,         k::DcoLfo},
    {"dco_snap",     "DCO",      "LFO Snap",    Toggle,     {},         0.0,         k::DcoSnap},
    {"dco_pwm",      "DCO",      "PWM",         Continuous, {},         0.0,         k::DcoPwm},
    {"dco_pwm_src",  "DCO",      "PWM Source",  Choice,     kDcoPwmSrc, 0.0,         k::DcoPwmSource},
    {"dco_range",    "DCO",      "Range",       Choice,     kDcoRange,  0.3f,        k::DcoRange},
    {"octave",       "DCO",      "Octave",      Choice,     kOctave,    0.6f,        k::Octave},
    {"mix_pulse",    "MIXER",    "Pulse",       Continuous, {},         0.0,         k::MixPulse},
    {"mix_saw",      "MIXER",    "Saw",         Continuous, {},         1.0,         k::MixSaw},
    {"mix_sub",      "MIXER",    "Sub Osc",     Continuous, {},         1.0,         k::MixSub},
    {"sub_mode",     "MIXER",    "Sub Mode",    Choice,     kSubMode,   1.0,         k::SubMode},
    {"mix_noise",    "MIXER",    "Noise",       Continuous, {},         0.0,         k::MixNoise},
    {"noise_white",  "MIXER",    "White Noise", Toggle,     {},         0.0,         k::NoiseWhite},
    {"vcf_cutoff",   "VCF",      "Cutoff",      Continuous, {},         1.0,         k::VcfCutoff},
    {"vcf_res",      "VCF",      "Resonance",   Continuous, {},         0.0,         k::VcfResonance},
    {"vcf_env",      "VCF",      "Env",         Continuous, {},         1.0,         k::VcfEnv},
    {"vcf_mod",      "VCF",      "Mod",         Continuous, {},         0.0,         k::VcfMod},
    {"vcf_kybd",     "VCF",      "Kybd",        Continuous, {},         1.0,         k::VcfKeyboard},
    {"vcf_12db",     "VCF",      "12 dB",       Toggle,     {},         0.0,         k::Vcf12Db},
    {"vcf_env_full", "VCF",      "Env Full",    Toggle,     {},         0.0,         k::VcfEnvFull},
    {"vcf_vol_comp", "VCF",      "Vol Comp",    Toggle,     {},         0.0,         k::VcfVolumeComp},
    {"vca_mode",     "VCA",      "Mode",        Choice,     kVcaMode,   0.0,         k::VcaMode},
    {"env_mode",     "ENV",      "Trigger",     Choice,     kEnvMode,   1.0,         k::EnvMode},
    {"env_a",        "ENV",      "A",           Continuous, {},         0.0,         k::EnvAttack},
    {"env_d",        "ENV",      "D",           Continuous, {},         0.5,         k::EnvDecay},
    {"env_s",        "ENV",      "S",           Continuous, {},         0.0,         k::EnvSustain},
    {"env_r",        "ENV",      "R",           Continuous, {},         0.0,         k::EnvRelease},
    {"fm_pulse",     "FM",       "Pulse",       Toggle,     {},         0.0,         k::FmPulse},
    {"fm_saw",       "FM",       "Saw",         Toggle,     {},         0.0,         k::FmSaw},
    {"fm_sub",       "FM",       "Sub",         Toggle,     {},         0.0,         k::FmSub},
    {"fm_noise",     "FM",       "Noise",       Toggle,     {},         0.0,         k::FmNoise},
    {"fm_intensity", "FM",       "Intensity",   Continuous, {},         0.0,         k::FmIntensity},
    {"porta_mode",   "GLIDE",    "Mode",        Choice,     kPortaMode, 0.6f,        k::PortaMode},
    {"porta_amount", "GLIDE",    "Time",        Continuous, {},         0.0,         k::PortaAmount},
    {"porta_long",   "GLIDE",    "Long",        Toggle,     {},         0.0,         k::PortaLong},
    {"bend_dco",     "BENDER",   "DCO",         Continuous, {},         0.1667f,     k::BendDco},
    {"bend_vcf",     "BENDER",   "VCF",         Continuous, {},         0.0,         k::BendVcf},
    {"bend_mod",     "BENDER",   "Mod",         Continuous, {},         0.1987f,     k::BendMod},
    {"vel_volume",   "VELOCITY", "Volume",      Continuous, {},         0.0,         k::VelVolume},
    {"vel_env",      "VELOCITY", "Env",         Continuous, {},         0.0,         k::VelEnv},
    {"poly",         "VOICE",    "Poly",        Toggle,     {},         0.0,         k::Poly},
    {"declick",      "VOICE",    "De-Click",    Toggle,     {},         0.0,         k::Declick},
    {"distortion",   "OUT",      "Distortion",  Continuous, {},         0.0,         k::Distortion},
    {"fine_tune",    "OUT",      "Fine Tune",   Continuous, {},         0.5,         k::FineTune},
    {"volume",       "OUT",      "Volume",      Continuous, {},         0.5,         k::Volume},
    {"dly_on",       "DELAY",    "On",          Toggle,     {},         0.0,         kDelay},
    {"dly_time",     "DELAY",    "Time",        Continuous, {},         0.404869556, kDelay},
    {"dly_fb",       "DELAY",    "Feedback",    Continuous, {},         0.3,         kDelay},
    {"dly_stereo",   "DELAY",    "Stereo",      Continuous, {},         0.3,         kDelay},
    {"dly_mix",      "DELAY",    "Mix",         Continuous, {},         0.3,         kDelay},
};
// clang-format on

}  // namespace

// Builds a new vector at each call. The rows have internal linkage, so other files reach them
// through this function.
std::vector<ParamInfo> brownParamTable() { return paramTableFromRows(kParamRows); }

}  // namespace lr8::synths
