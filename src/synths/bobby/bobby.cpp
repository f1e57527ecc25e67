#include "synths/bobby/bobby.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

namespace lr8::synths {

namespace {

struct Choice {
    const char* label;
    double value;
};

constexpr Choice kPwmModes[] = {{"ENV", 0.0}, {"MAN", 0.5}, {"LFO", 1.0}};
constexpr Choice kRanges[] = {{"16'", 0.0}, {"8'", 0.5}, {"4'", 1.0}};
constexpr Choice kEnvPolarities[] = {{"+", 0.0}, {"-", 1.0}};
constexpr Choice kVcaModes[] = {{"ENV", 0.0}, {"GATE", 0.5}};
constexpr Choice kChorusModes[] = {{"I", 1.0 / 3.0}, {"II", 2.0 / 3.0}, {"I+II", 1.0}};

struct Row {
    const char* id;
    const char* group;
    const char* label;
    ParamKind kind;
    int controlId;
    std::span<const Choice> choices{};
};

// The parameter table; defaults come from a fresh core's slots.
constexpr Row kRows[] = {
    {"lfo_rate", "LFO", "Rate", ParamKind::Continuous, 45},
    {"lfo_delay", "LFO", "Delay", ParamKind::Continuous, 47},
    {"dco_lfo", "DCO", "LFO", ParamKind::Continuous, 6},
    {"dco_pwm", "DCO", "PWM", ParamKind::Continuous, 7},
    {"dco_pwm_mode", "DCO", "PWM Mod", ParamKind::Choice, 8, kPwmModes},
    {"dco_range", "DCO", "Range", ParamKind::Choice, BobbyCore::kRangeControl,
     kRanges},
    {"dco_pulse", "DCO", "Pulse", ParamKind::Toggle, 9},
    {"dco_saw", "DCO", "Saw", ParamKind::Toggle, 10},
    {"dco_sub", "DCO", "Sub", ParamKind::Continuous, 12},
    {"dco_noise", "DCO", "Noise", ParamKind::Continuous, 13},
    {"hpf", "HPF", "Freq", ParamKind::Continuous, 20},
    {"vcf_freq", "VCF", "Freq", ParamKind::Continuous, 14},
    {"vcf_res", "VCF", "Res", ParamKind::Continuous, 15},
    {"vcf_env_pol", "VCF", "Env Polarity", ParamKind::Choice, 16, kEnvPolarities},
    {"vcf_env", "VCF", "Env", ParamKind::Continuous, 17},
    {"vcf_lfo", "VCF", "LFO", ParamKind::Continuous, 18},
    {"vcf_kybd", "VCF", "Kybd", ParamKind::Continuous, 19},
    {"vca_mode", "VCA", "Mode", ParamKind::Choice, 21, kVcaModes},
    {"env_a", "ENV", "A", ParamKind::Continuous, 35},
    {"env_d", "ENV", "D", ParamKind::Continuous, 36},
    {"env_s", "ENV", "S", ParamKind::Continuous, 37},
    {"env_r", "ENV", "R", ParamKind::Continuous, 38},
    {"chorus_on", "CHORUS", "Chorus", ParamKind::Toggle, 54},
    {"chorus_mode", "CHORUS", "Mode", ParamKind::Choice, 55, kChorusModes},
    {"chorus_noise", "CHORUS", "Noise", ParamKind::Toggle, 56},
    {"unison", "UNISON", "Unison", ParamKind::Toggle, 2},
    {"unison_detune", "UNISON", "Detune", ParamKind::Continuous, 3},
    {"dly_on", "DELAY", "On", ParamKind::Toggle, 22},
    {"dly_time", "DELAY", "Time", ParamKind::Continuous, 25},
    {"dly_fb", "DELAY", "Feedback", ParamKind::Continuous, 26},
    {"dly_stereo", "DELAY", "Stereo", ParamKind::Continuous, 27},
    {"dly_mix", "DELAY", "Mix", ParamKind::Continuous, 28},
    {"bend_dco", "BENDER", "DCO", ParamKind::Continuous, 64},
    {"bend_vcf", "BENDER", "VCF", ParamKind::Continuous, 65},
    {"volume", "OUT", "Volume", ParamKind::Continuous, 0},
    {"tune", "OUT", "Tune", ParamKind::Continuous, 1},
};

std::vector<ParamInfo> buildTable() {
    const BobbyCore fresh(48000.0);
    std::vector<ParamInfo> table;
    table.reserve(std::size(kRows));
    for (const Row& row : kRows) {
        const double initial = fresh.control(row.controlId);
        switch (row.kind) {
            case ParamKind::Continuous:
                table.push_back(
                    ParamInfo::continuous(row.id, row.group, row.label, row.controlId, initial));
                break;
            case ParamKind::Toggle:
                table.push_back(
                    ParamInfo::toggle(row.id, row.group, row.label, row.controlId, initial));
                break;
            case ParamKind::Choice: {
                std::vector<std::string> labels;
                std::vector<double> values;
                for (const Choice& c : row.choices) {
                    labels.emplace_back(c.label);
                    values.push_back(c.value);
                }
                table.push_back(ParamInfo::choice(row.id, row.group, row.label, row.controlId,
                                                  initial, std::move(labels), std::move(values)));
                break;
            }
        }
    }
    return table;
}

}  // namespace

Bobby::Bobby() { installParams(buildTable()); }

void Bobby::prepare(double sampleRate, int /*maxBlock*/) {
    dsp = std::make_unique<BobbyCore>(sampleRate);
    applyAllParams();
}

void Bobby::noteOn(int key, int velocity) {
    if (dsp) dsp->noteOn(key, velocity);
}

void Bobby::noteOff(int key) {
    if (dsp) dsp->noteOff(key);
}

void Bobby::pitchBend(int value) {
    if (dsp) dsp->setBend(std::clamp((value - 8192) / 8191.0, -1.0, 1.0));
}

void Bobby::allNotesOff() {
    if (dsp) dsp->allNotesOff();
}

void Bobby::setParam(int index, double value) {
    if (!dsp || index < 0 || index >= static_cast<int>(paramTable().size())) return;
    if (double* slot = dsp->controlSlot(paramTable()[index].controlId)) {
        *slot = std::clamp(value, 0.0, 1.0);
    }
}

void Bobby::render(float* left, float* right, int frames) {
    if (dsp) {
        dsp->render(left, right, frames);
    } else {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
    }
}

}  // namespace lr8::synths
