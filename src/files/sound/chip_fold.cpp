/*
 * Turns an engine's parameter set into that of a chip voice by overwriting a fixed list of
 * parameters. Each of the three supported engines has its own table, with one row per parameter
 * and one column per wave. foldChipIntoParams picks the table by engine id and the column by wave,
 * then assigns every row. Parameters that are not in the table keep the sound's own values.
 */
#include "files/sound/chip_fold.h"

#include <algorithm>
#include <span>

namespace lr8::files {

namespace {

// One overridden parameter and its value for each chip wave:
// 12.5 % pulse, 25 %, 50 %, triangle, noise.
struct ChipFold {
    const char* param;
    double pulse12;
    double pulse25;
    double pulse50;
    double triangle;
    double noise;

    // wave must already be 0 to 4, since it indexes the array directly; foldChipIntoParams clamps
    // it first.
    double at(int wave) const {
        // The order here defines what a wave number means and has to match the column order of the
        // tables.
        const double values[] = {pulse12, pulse25, pulse50, triangle, noise};
        return values[wave];
    }
};

constexpr double kSixth = 1.0 / 6.0;

// Wave 3 (triangle), for example, keeps dco_pulse at 1 but lowers vcf_freq to 0.3 and raises
// vcf_kybd to 1, while wave 4 (noise) drops dco_pulse to 0 and sets dco_noise to 1. Rows with five
// equal values pin a parameter whatever the wave, so the sound's own setting cannot show through.
constexpr ChipFold bobbyFold[] = {
    {"dco_pulse", 1, 1, 1, 1, 0},
    {"dco_saw", 0, 0, 0, 0, 0},
    {"dco_sub", 0, 0, 0, 0, 0},
    {"dco_noise", 0, 0, 0, 0, 1},
    {"dco_pwm", 0.8024, 0.528, 0, 0, 0},
    {"dco_pwm_mode", 0.5, 0.5, 0.5, 0.5, 0.5},
    {"dco_lfo", 0, 0, 0, 0, 0},
    {"hpf", 0, 0, 0, 0, 0},
    {"vcf_res", 0, 0, 0, 0, 0},
    {"vcf_env", 0, 0, 0, 0, 0},
    {"vcf_lfo", 0, 0, 0, 0, 0},
    {"vcf_freq", 1, 1, 1, 0.3, 1},
    {"vcf_kybd", 0, 0, 0, 1, 0},
    {"chorus_on", 0, 0, 0, 0, 0},
    {"bend_dco", kSixth, kSixth, kSixth, kSixth, kSixth},
    {"bend_vcf", 0, 0, 0, 0, 0},
};

// The pulse width and cutoff figures differ from bobby's, so rows cannot be copied from one
// engine's table to another.
constexpr ChipFold brownFold[] = {
    {"mix_pulse", 1, 1, 1, 1, 0},
    {"mix_saw", 0, 0, 0, 0, 0},
    {"mix_sub", 0, 0, 0, 0, 0},
    {"mix_noise", 0, 0, 0, 0, 1},
    {"dco_pwm", 0.808, 0.55, 0, 0, 0},
    {"dco_pwm_src", 0.5, 0.5, 0.5, 0.5, 0.5},
    {"dco_lfo", 0, 0, 0, 0, 0},
    {"vcf_res", 0, 0, 0, 0, 0},
    {"vcf_env", 0, 0, 0, 0, 0},
    {"vcf_mod", 0, 0, 0, 0, 0},
    {"vcf_cutoff", 1, 1, 1, 0.35, 1},
    {"vcf_kybd", 0, 0, 0, 1, 0},
    {"porta_mode", 0.5, 0.5, 0.5, 0.5, 0.5},
    {"bend_dco", kSixth, kSixth, kSixth, kSixth, kSixth},
    {"bend_vcf", 0, 0, 0, 0, 0},
};

// Here the three pulse columns of vco1_pw are the duty cycles themselves: 0.125, 0.25 and 0.5.
constexpr ChipFold millieFold[] = {
    {"vco1_mix", 1, 1, 1, 0.5, 0.5},
    {"vco1_pw", 0.125, 0.25, 0.5, 0.5, 0.5},
    {"vco1_mod", 0.5, 0.5, 0.5, 0.5, 0.5},
    {"vco2_mix", 0.5, 0.5, 0.5, 0.5, 0.5},
    {"vco2_mod", 0.5, 0.5, 0.5, 0.5, 0.5},
    {"vco2_sync", 0, 0, 0, 0, 0},
    {"vco3_mix", 0.5, 0.5, 0.5, 0, 1},
    {"vco3_shape", 0.5, 0.5, 0.5, 0.5, 0.5},
    {"vco3_freq", 0.5, 0.5, 0.5, 0.5, 0.5},
    {"vco3_lfomode", 0, 0, 0, 0, 0},
    {"vco3_envsrc", 0.5, 0.5, 0.5, 0.5, 0.5},
    {"vcf_cutoff", 1, 1, 1, 1, 1},
    {"vcf_res", 0, 0, 0, 0, 0},
    {"vcf_mode", 0, 0, 0, 0, 0},
    {"vcf_bp", 0, 0, 0, 0, 0},
    {"vcf_moddepth", 0.5, 0.5, 0.5, 0.5, 0.5},
    {"vib_amount", 0, 0, 0, 0, 0},
    {"porta", 0, 0, 0, 0, 0},
    {"bend_range", 0.05, 0.05, 0.05, 0.05, 0.05},
};

std::span<const ChipFold> foldFor(const std::string& engineId) {
    if (engineId == "bobby") return bobbyFold;
    if (engineId == "brown") return brownFold;
    if (engineId == "millie") return millieFold;
    // An empty span makes the caller's loop run zero times, so other engines keep their parameters
    // unchanged.
    return {};
}

}  // namespace

void foldChipIntoParams(const std::string& engineId, ParamValues& params,
                        const synths::ChipSettings& chip) {
    if (!chip.on) return;
    // Out-of-range waves go to the nearest end: -1 becomes 0 (12.5 % pulse) and 7 becomes 4
    // (noise).
    const int wave = std::clamp(chip.wave, 0, 4);
    for (const ChipFold& entry : foldFor(engineId)) params[entry.param] = entry.at(wave);
}

}  // namespace lr8::files
