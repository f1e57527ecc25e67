#include "synths/millie/millie_params.h"

#include <string>
#include <utility>

namespace lr8::synths {

namespace {

using Kind = MillieDescriptorKind;

MillieDescriptor knob(int controlId, const char* id, const char* group, const char* label,
                      float defaultValue) {
    return {controlId, id, group, label, Kind::Continuous, defaultValue, {}, {}};
}

MillieDescriptor toggle(int controlId, const char* id, const char* group, const char* label,
                        float defaultValue) {
    return {controlId, id, group, label, Kind::Toggle, defaultValue, {}, {}};
}

MillieDescriptor choice(int controlId, const char* id, const char* group, const char* label,
                        float defaultValue, std::vector<const char*> labels,
                        std::vector<float> values) {
    return {controlId,        id, group, label, Kind::Choice, defaultValue, std::move(labels),
            std::move(values)};
}

std::vector<MillieDescriptor> buildDescriptors() {
    // The sixteen note lengths sit at their positions among the 21 cycle lengths
    // the voice reads through round(20 x value).
    const std::vector<const char*> kSyncRateLabels = {"16/4", "12/4", "8/4",  "7/4", "6/4", "5/4",
                                                      "4/4",  "3/4",  "2/4",  "3/8", "1/4", "3/16",
                                                      "1/8",  "1/8T", "1/16", "1/32"};
    const std::vector<float> kSyncRateValues = {0.0f, 0.05f, 0.1f, 0.2f, 0.25f, 0.35f,
                                                0.4f, 0.45f, 0.5f, 0.6f, 0.65f, 0.75f,
                                                0.8f, 0.85f, 0.9f, 1.0f};

    // The label of each bend range is round(48 x value) semitones.
    const std::vector<const char*> kBendRangeLabels = {"0",  "2",  "5",  "7",  "10", "12", "14",
                                                       "17", "19", "22", "24", "26", "29", "31",
                                                       "34", "36", "38", "41", "43", "46", "48"};
    const std::vector<float> kBendRangeValues = {0.0f,  0.05f, 0.1f,  0.15f, 0.2f,  0.25f, 0.3f,
                                                 0.35f, 0.4f,  0.45f, 0.5f,  0.55f, 0.6f,  0.65f,
                                                 0.7f,  0.75f, 0.8f,  0.85f, 0.9f,  0.95f, 1.0f};

    constexpr int kDelay = kMillieDelayControlId;
    constexpr int kUnison = kMillieUnisonControlId;
    constexpr int kPoly = kMilliePolyControlId;
    return {
        knob(0, "vco1_freq", "VCO 1", "Frequency", 0.5f),
        knob(2, "vco1_pw", "VCO 1", "Pulse Width", 0.5f),
        knob(4, "vco1_mix", "VCO 1", "Saw / Pulse", 0.0f),
        knob(7, "vco1_mod", "VCO 1", "FM / PWM", 0.5f),
        choice(9, "vco1_modsrc", "VCO 1", "Mod Source", 0.0f, {"Env 1", "VCO 3", "LFO"},
               {0.0f, 0.5f, 1.0f}),
        knob(1, "vco2_freq", "VCO 2", "Frequency", 0.5f),
        knob(3, "vco2_pw", "VCO 2", "Pulse Width", 0.5f),
        knob(5, "vco2_mix", "VCO 2", "Saw / Pulse", 0.5f),
        knob(8, "vco2_mod", "VCO 2", "FM / PWM", 0.5f),
        choice(10, "vco2_modsrc", "VCO 2", "Mod Source", 0.0f, {"Env 2", "VCO 3", "LFO"},
               {0.0f, 0.5f, 1.0f}),
        toggle(11, "vco2_sync", "VCO 2", "Sync", 0.0f),
        knob(27, "vco3_freq", "VCO 3", "Frequency", 0.5f),
        choice(28, "vco3_shape", "VCO 3", "Shape", 0.0f, {"Saw", "Sine", "Square"},
               {0.0f, 0.5f, 1.0f}),
        knob(6, "vco3_mix", "VCO 3", "VCO 3 / Noise", 0.5f),
        choice(30, "vco3_envsrc", "VCO 3", "Env Source", 0.5f, {"Env 1", "Off", "Env 2"},
               {0.0f, 0.5f, 1.0f}),
        choice(31, "vco3_lfomode", "VCO 3", "Mode", 0.0f, {"Audio", "LFO"}, {0.0f, 0.5f}),
        toggle(32, "vco3_retrig", "VCO 3", "Retrigger", 0.0f),
        knob(12, "vcf_cutoff", "Filter", "Cutoff", 0.7f),
        knob(13, "vcf_res", "Filter", "Resonance", 0.0f),
        knob(14, "vcf_mode", "Filter", "LP / HP", 0.0f),
        toggle(17, "vcf_bp", "Filter", "Bandpass", 0.0f),
        choice(15, "vcf_modsrc", "Filter", "Mod Source", 0.0f, {"Env 2", "VCO 3", "LFO"},
               {0.0f, 0.5f, 1.0f}),
        knob(16, "vcf_moddepth", "Filter", "Mod Depth", 0.5f),
        knob(59, "vcf_track", "Filter", "Key Track", 0.5f),
        knob(60, "vcf_centre", "Filter", "Track Centre", 0.496062994f),
        knob(18, "env1_a", "Env 1 (Amp)", "Attack", 0.0f),
        knob(19, "env1_d", "Env 1 (Amp)", "Decay / Rel.", 0.1f),
        knob(20, "env1_s", "Env 1 (Amp)", "Sustain", 1.0f),
        knob(21, "env2_a", "Env 2", "Attack", 0.0f),
        knob(22, "env2_d", "Env 2", "Decay / Rel.", 0.1f),
        knob(23, "env2_s", "Env 2", "Sustain", 1.0f),
        knob(24, "lfo_rate", "LFO", "Rate", 0.159663871f),
        choice(37, "lfo_shape", "LFO", "Shape", 0.0f,
               {"Triangle", "Sine", "Ramp", "Half Sq.", "Square", "Noise"},
               {0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f}),
        toggle(25, "lfo_sync", "LFO", "Tempo Sync", 0.0f),
        choice(26, "lfo_syncrate", "LFO", "Sync Rate", 0.65f, kSyncRateLabels, kSyncRateValues),
        knob(kMillieTempoControlId, "tempo", "LFO", "Tempo", 3.0f / 11.0f),
        choice(kPoly, "poly_mode", "Unison", "Mode", 0.0f, {"Mono", "Poly"}, {0.0f, 1.0f}),
        choice(kPoly, "poly_voices", "Unison", "Poly Voices", 1.0f,
               {"2", "3", "4", "5", "6", "7", "8"},
               {0.0f, 1.0f / 6.0f, 1.0f / 3.0f, 0.5f, 2.0f / 3.0f, 5.0f / 6.0f, 1.0f}),
        choice(kUnison, "uni_voices", "Unison", "Unison", 0.0f, {"Off", "2", "3", "4"},
               {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}),
        knob(kUnison, "uni_detune", "Unison", "Detune", 0.3f),
        knob(kUnison, "uni_spread", "Unison", "Spread", 0.6f),
        toggle(kDelay, "dly_on", "Delay", "On", 0.0f),
        knob(kDelay, "dly_time", "Delay", "Time", 0.404869556f),
        knob(kDelay, "dly_fb", "Delay", "Feedback", 0.3f),
        knob(kDelay, "dly_stereo", "Delay", "Stereo", 0.3f),
        knob(kDelay, "dly_mix", "Delay", "Mix", 0.3f),
        toggle(38, "lfo_retrig", "LFO", "Retrigger", 0.0f),
        knob(39, "lfo_intro", "LFO", "Intro", 0.0f),
        knob(66, "vib_rate", "Vibrato", "Rate", 0.411764741f),
        knob(67, "vib_amount", "Vibrato", "Amount", 0.0f),
        choice(61, "key_mode", "Keys", "Mode", 0.0f, {"Mono", "Legato"}, {0.0f, 1.0f}),
        choice(62, "key_assign", "Keys", "Priority", 0.5f, {"Lowest", "Latest", "Highest"},
               {0.0f, 0.5f, 1.0f}),
        choice(63, "key_octave", "Keys", "Octave", 0.5f, {"-2", "-1", "0", "+1", "+2"},
               {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}),
        knob(64, "porta", "Keys", "Portamento", 0.0f),
        choice(75, "bend_range", "Keys", "Bend Range", 0.1f, kBendRangeLabels, kBendRangeValues),
        knob(kMillieTuneSlot, "tune", "Keys", "Tune", 0.5f),
        knob(87, "vol_master", "Keys", "Master", 0.5f),
        knob(88, "vol_core", "Keys", "Volume", 0.5f),
        knob(41, "vel_cutoff", "Velocity", "Cutoff", 0.5f),
        knob(43, "vel_mode", "Velocity", "Filter Mode", 0.5f),
        knob(45, "vel_vco1mod", "Velocity", "VCO 1 Mod", 0.5f),
        knob(46, "vel_vco2mod", "Velocity", "VCO 2 Mod", 0.5f),
        knob(47, "vel_amp", "Velocity", "Amp", 0.5f),
        knob(48, "vel_env1", "Velocity", "Env 1", 0.5f),
        knob(49, "vel_env2", "Velocity", "Env 2", 0.5f),
        knob(50, "vel_vco1", "Velocity", "VCO 1", 0.5f),
        knob(51, "vel_vco2", "Velocity", "VCO 2", 0.5f),
        knob(52, "vel_vco3", "Velocity", "VCO 3", 0.5f),
        knob(54, "at_vcf", "Aftertouch", "Cutoff", 0.5f),
        knob(55, "at_amp", "Aftertouch", "Amp", 0.5f),
        knob(58, "at_lfo", "Aftertouch", "LFO Rate", 0.5f),
    };
}

std::vector<double> widen(const std::vector<float>& values) {
    return {values.begin(), values.end()};
}

std::vector<std::string> texts(const std::vector<const char*>& labels) {
    return {labels.begin(), labels.end()};
}

}  // namespace

const std::vector<MillieDescriptor>& millieDescriptors() {
    static const std::vector<MillieDescriptor> descriptors = buildDescriptors();
    return descriptors;
}

std::vector<ParamInfo> millieParamTable() {
    std::vector<ParamInfo> table;
    for (const MillieDescriptor& d : millieDescriptors()) {
        if (d.controlId == kMillieTempoControlId) continue;
        const double defaultValue = d.defaultValue;
        switch (d.kind) {
            case Kind::Choice:
                table.push_back(ParamInfo::choice(d.id, d.group, d.label, d.controlId, defaultValue,
                                                  texts(d.choiceLabels), widen(d.choiceValues)));
                break;
            case Kind::Toggle:
                table.push_back(
                    ParamInfo::toggle(d.id, d.group, d.label, d.controlId, defaultValue));
                break;
            default:
                table.push_back(
                    ParamInfo::continuous(d.id, d.group, d.label, d.controlId, defaultValue));
                break;
        }
    }
    return table;
}

}  // namespace lr8::synths
