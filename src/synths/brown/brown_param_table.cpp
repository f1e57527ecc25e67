#include "synths/brown/brown_param_table.h"

#include <string>
#include <utility>

#include "synths/brown/brown_controls.h"

namespace lr8::synths {

namespace {

constexpr int kDelay = -2;
constexpr double kThird = 1.0 / 3.0;
constexpr double kTwoThirds = 2.0 / 3.0;

// Defaults the measured model stores in single precision.
constexpr double asFloat(float v) { return static_cast<double>(v); }

ParamInfo c(const char* id, const char* group, const char* label, int slot, double def) {
    return ParamInfo::continuous(id, group, label, slot, def);
}

ParamInfo t(const char* id, const char* group, const char* label, int slot, double def) {
    return ParamInfo::toggle(id, group, label, slot, def);
}

ParamInfo s(const char* id, const char* group, const char* label, int slot, double def,
            std::vector<std::string> labels, std::vector<double> values) {
    return ParamInfo::choice(id, group, label, slot, def, std::move(labels), std::move(values));
}

}  // namespace

std::vector<ParamInfo> brownParamTable() {
    namespace k = brown_slot;
    return {
        c("lfo_rate", "LFO", "Rate", k::LfoRate, 0.5),
        s("lfo_wave", "LFO", "Wave", k::LfoWave, 0, {"Triangle", "Square", "Random", "Noise"},
          {0, kThird, kTwoThirds, 1}),
        t("lfo_trigger", "LFO", "Trigger", k::LfoTrigger, 0),
        t("lfo_sync", "LFO", "Tempo Sync", k::LfoSync, 0),
        t("lfo_inv", "LFO", "Invert", k::LfoInvert, 0),
        c("dco_lfo", "DCO", "LFO", k::DcoLfo, 0),
        t("dco_snap", "DCO", "LFO Snap", k::DcoSnap, 0),
        c("dco_pwm", "DCO", "PWM", k::DcoPwm, 0),
        s("dco_pwm_src", "DCO", "PWM Source", k::DcoPwmSource, 0, {"ENV", "MAN", "LFO"},
          {0, 0.5, 1}),
        s("dco_range", "DCO", "Range", k::DcoRange, asFloat(0.3f), {"16'", "8'", "4'", "2'"},
          {0, kThird, kTwoThirds, 1}),
        s("octave", "DCO", "Octave", k::Octave, asFloat(0.6f), {"Low", "Normal", "High"},
          {0, 0.5, 1}),
        c("mix_pulse", "MIXER", "Pulse", k::MixPulse, 0),
        c("mix_saw", "MIXER", "Saw", k::MixSaw, 1),
        c("mix_sub", "MIXER", "Sub Osc", k::MixSub, 1),
        s("sub_mode", "MIXER", "Sub Mode", k::SubMode, 1, {"-2 oct 25%", "-2 oct", "-1 oct"},
          {0, 0.5, 1}),
        c("mix_noise", "MIXER", "Noise", k::MixNoise, 0),
        t("noise_white", "MIXER", "White Noise", k::NoiseWhite, 0),
        c("vcf_cutoff", "VCF", "Cutoff", k::VcfCutoff, 1),
        c("vcf_res", "VCF", "Resonance", k::VcfResonance, 0),
        c("vcf_env", "VCF", "Env", k::VcfEnv, 1),
        c("vcf_mod", "VCF", "Mod", k::VcfMod, 0),
        c("vcf_kybd", "VCF", "Kybd", k::VcfKeyboard, 1),
        t("vcf_12db", "VCF", "12 dB", k::Vcf12Db, 0),
        t("vcf_env_full", "VCF", "Env Full", k::VcfEnvFull, 0),
        t("vcf_vol_comp", "VCF", "Vol Comp", k::VcfVolumeComp, 0),
        s("vca_mode", "VCA", "Mode", k::VcaMode, 0, {"GATE", "ENV"}, {0, 1}),
        s("env_mode", "ENV", "Trigger", k::EnvMode, 1, {"LFO", "GATE", "GATE+TRIG"},
          {0, 0.5, 1}),
        c("env_a", "ENV", "A", k::EnvAttack, 0),
        c("env_d", "ENV", "D", k::EnvDecay, 0.5),
        c("env_s", "ENV", "S", k::EnvSustain, 0),
        c("env_r", "ENV", "R", k::EnvRelease, 0),
        t("fm_pulse", "FM", "Pulse", k::FmPulse, 0),
        t("fm_saw", "FM", "Saw", k::FmSaw, 0),
        t("fm_sub", "FM", "Sub", k::FmSub, 0),
        t("fm_noise", "FM", "Noise", k::FmNoise, 0),
        c("fm_intensity", "FM", "Intensity", k::FmIntensity, 0),
        s("porta_mode", "GLIDE", "Mode", k::PortaMode, asFloat(0.6f), {"Auto", "Off", "On"},
          {0, 0.5, 1}),
        c("porta_amount", "GLIDE", "Time", k::PortaAmount, 0),
        t("porta_long", "GLIDE", "Long", k::PortaLong, 0),
        c("bend_dco", "BENDER", "DCO", k::BendDco, asFloat(0.1667f)),
        c("bend_vcf", "BENDER", "VCF", k::BendVcf, 0),
        c("bend_mod", "BENDER", "Mod", k::BendMod, asFloat(0.1987f)),
        c("vel_volume", "VELOCITY", "Volume", k::VelVolume, 0),
        c("vel_env", "VELOCITY", "Env", k::VelEnv, 0),
        t("poly", "VOICE", "Poly", k::Poly, 0),
        t("declick", "VOICE", "De-Click", k::Declick, 0),
        c("distortion", "OUT", "Distortion", k::Distortion, 0),
        c("fine_tune", "OUT", "Fine Tune", k::FineTune, 0.5),
        c("volume", "OUT", "Volume", k::Volume, 0.5),
        t("dly_on", "DELAY", "On", kDelay, 0),
        c("dly_time", "DELAY", "Time", kDelay, 0.404869556),
        c("dly_fb", "DELAY", "Feedback", kDelay, 0.3),
        c("dly_stereo", "DELAY", "Stereo", kDelay, 0.3),
        c("dly_mix", "DELAY", "Mix", kDelay, 0.3),
    };
}

}  // namespace lr8::synths
