/*
 * Adapts the synth core to the general engine interface. The row table ties a parameter's id,
 * group, label and default to a control slot of the core, and a parameter change becomes a write
 * into that slot, which the core reads at the start of its next render. The core exists only after
 * prepare: until then notes, bends and parameter changes are dropped and render gives silence.
 */
#include "synths/bobby/bobby.h"

#include <algorithm>

#include "synths/bobby/bobby_controls.h"
#include "synths/param_row.h"

namespace lr8::synths {

namespace {

namespace k = bobby_slot;
using enum ParamKind;

// Choice values must fall inside the bands the core tests: pulse width follows the LFO only above
// 0.75, so 1.0 selects it while 0.0 and 0.5 do not.
constexpr ParamChoice kPwmModes[] = {{"ENV", 0.0}, {"MAN", 0.5}, {"LFO", 1.0}};
// The core splits this slot at 1/3 and 2/3: 0.0 plays an octave down, 0.5 as written and 1.0 an
// octave up.
constexpr ParamChoice kRanges[] = {{"16'", 0.0}, {"8'", 0.5}, {"4'", 1.0}};
// From 0.5 up the core turns the envelope's effect on the filter negative.
constexpr ParamChoice kEnvPolarities[] = {{"+", 0.0}, {"-", 1.0}};
// The core gates the VCA from 0.25 up, so 0.5 selects GATE.
constexpr ParamChoice kVcaModes[] = {{"ENV", 0.0}, {"GATE", 0.5}};
constexpr ParamChoice kChorusModes[] = {{"I", 1.0 / 3.0}, {"II", 2.0 / 3.0}, {"I+II", 1.0}};

// clang-format off
constexpr ParamRow kParamRows[] = {
    // id               group      label           kind        choices         default       controlId
    {"lfo_rate",      "LFO",     "Rate",         Continuous, {},             0.66625905,   k::LfoRate},
    {"lfo_delay",     "LFO",     "Delay",        Continuous, {},             0.0,          k::LfoDelay},
    {"dco_lfo",       "DCO",     "LFO",          Continuous, {},             0.0,          k::DcoLfo},
    {"dco_pwm",       "DCO",     "PWM",          Continuous, {},             0.0,          k::DcoPwm},
    {"dco_pwm_mode",  "DCO",     "PWM Mod",      Choice,     kPwmModes,      0.5,          k::DcoPwmMode},
    {"dco_range",     "DCO",     "Range",        Choice,     kRanges,        0.5,          BobbyCore::kRangeControl},
    {"dco_pulse",     "DCO",     "Pulse",        Toggle,     {},             1.0,          k::DcoPulse},
    {"dco_saw",       "DCO",     "Saw",          Toggle,     {},             0.0,          k::DcoSaw},
    {"dco_sub",       "DCO",     "Sub",          Continuous, {},             0.0,          k::DcoSub},
    {"dco_noise",     "DCO",     "Noise",        Continuous, {},             0.0,          k::DcoNoise},
    {"hpf",           "HPF",     "Freq",         Continuous, {},             0.0,          k::Hpf},
    {"vcf_freq",      "VCF",     "Freq",         Continuous, {},             1.0,          k::VcfFreq},
    {"vcf_res",       "VCF",     "Res",          Continuous, {},             0.0,          k::VcfRes},
    {"vcf_env_pol",   "VCF",     "Env Polarity", Choice,     kEnvPolarities, 0.0,          k::VcfEnvPol},
    {"vcf_env",       "VCF",     "Env",          Continuous, {},             0.0,          k::VcfEnv},
    {"vcf_lfo",       "VCF",     "LFO",          Continuous, {},             0.0,          k::VcfLfo},
    {"vcf_kybd",      "VCF",     "Kybd",         Continuous, {},             0.0,          k::VcfKybd},
    {"vca_mode",      "VCA",     "Mode",         Choice,     kVcaModes,      0.0,          k::VcaMode},
    {"env_a",         "ENV",     "A",            Continuous, {},             0.0,          k::EnvA},
    {"env_d",         "ENV",     "D",            Continuous, {},             0.0,          k::EnvD},
    {"env_s",         "ENV",     "S",            Continuous, {},             1.0,          k::EnvS},
    {"env_r",         "ENV",     "R",            Continuous, {},             0.0144777624, k::EnvR},
    {"chorus_on",     "CHORUS",  "Chorus",       Toggle,     {},             0.0,          k::ChorusOn},
    {"chorus_mode",   "CHORUS",  "Mode",         Choice,     kChorusModes,   1.0 / 3.0,    k::ChorusMode},
    {"chorus_noise",  "CHORUS",  "Noise",        Toggle,     {},             0.0,          k::ChorusNoise},
    {"unison",        "UNISON",  "Unison",       Toggle,     {},             0.0,          k::Unison},
    {"unison_detune", "UNISON",  "Detune",       Continuous, {},             0.473684192,  k::UnisonDetune},
    {"dly_on",        "DELAY",   "On",           Toggle,     {},             0.0,          k::DlyOn},
    {"dly_time",      "DELAY",   "Time",         Continuous, {},             0.404869556,  k::DlyTime},
    {"dly_fb",        "DELAY",   "Feedback",     Continuous, {},             0.3,          k::DlyFb},
    {"dly_stereo",    "DELAY",   "Stereo",       Continuous, {},             0.3,          k::DlyStereo},
    {"dly_mix",       "DELAY",   "Mix",          Continuous, {},             0.3,          k::DlyMix},
    {"bend_dco",      "BENDER",  "DCO",          Continuous, {},             0.166666672,  k::BendDco},
    {"bend_vcf",      "BENDER",  "VCF",          Continuous, {},             0.0,          k::BendVcf},
    {"volume",        "OUT",     "Volume",       Continuous, {},             0.415696025,  k::Volume},
    {"tune",          "OUT",     "Tune",         Continuous, {},             0.5,          k::Tune},
};
// clang-format on

}  // namespace

// Only the parameter table is set up here; the core needs a sample rate and so waits for prepare.
Bobby::Bobby() { installParams(paramTableFromRows(kParamRows)); }

// Each call replaces the core, so sounding notes and delay tails are lost. A new core holds its
// own initial values, which is why the parameters have to be applied again after it is made.
void Bobby::prepare(double sampleRate, int /*maxBlock*/) {
    dsp_ = std::make_unique<BobbyCore>(sampleRate);
    applyAllParams();
}

void Bobby::noteOn(int key, int velocity) {
    if (dsp_) dsp_->noteOn(key, velocity);
}

void Bobby::noteOff(int key) {
    if (dsp_) dsp_->noteOff(key);
}

// Maps the 14-bit wheel value to -1..1 around its centre: 8192 gives 0 and 16383 gives 8191 / 8191
// = 1. The lower half is one step longer, so 0 gives -8192 / 8191, just past -1, and the clamp
// brings it back.
void Bobby::pitchBend(int value) {
    if (dsp_) dsp_->setBend(std::clamp((value - 8192) / 8191.0, -1.0, 1.0));
}

void Bobby::allNotesOff() {
    if (dsp_) dsp_->allNotesOff();
}

void Bobby::silence() {
    if (dsp_) dsp_->silence();
}

// The index is a position in the parameter table, not a slot number; the row's controlId leads to
// the slot. An index outside the table is ignored, as is a call before prepare.
void Bobby::setParam(int index, double value) {
    if (!dsp_ || index < 0 || index >= static_cast<int>(paramTable().size())) return;
    // The slot pointer is null for an id the core does not have, and the value is then dropped.
    if (double* slot = dsp_->controlSlot(paramTable()[index].controlId)) {
        *slot = std::clamp(value, 0.0, 1.0);
    }
}

// Both buffers are filled even without a core, so the caller never reads stale samples.
void Bobby::render(float* left, float* right, int frames) {
    if (dsp_) {
        dsp_->render(left, right, frames);
    } else {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
    }
}

}  // namespace lr8::synths
