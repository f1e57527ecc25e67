/*
 * Describes the millie engine's parameters as static data: one list of rows and the choice lists
 * those rows use. A row's control id decides where its value goes: 0 and up is a slot in every
 * voice, while a negative one is handled by the engine. MillieVoice's constructor walks the
 * complete list to load its defaults, and Millie's constructor installs a table built from the
 * same list without the tempo row. The number beside a choice is what the voice or engine compares
 * or rounds, so it has to stay in step with the code that reads it.
 */
#include "synths/millie/millie_params.h"

#include <algorithm>

#include "synths/param_row.h"

namespace lr8::synths {

namespace {

namespace k = millie_slot;
using enum ParamKind;

// The tempo needs an id of its own, because millieParamTable drops rows by comparing with it;
// another row given this id would vanish from the engine too. A voice that meets it in the full
// list ignores it, since setControl returns for ids below 0.
constexpr int kTempo = kMillieTempoControlId;
// These ids mark an owner, not one parameter: the five delay rows share one, the three unison rows
// another and the two poly rows a third. Millie tells such rows apart by their string ids through
// findParam.
constexpr int kDelay = kMillieDelayControlId;
constexpr int kUnison = kMillieUnisonControlId;
constexpr int kPoly = kMilliePolyControlId;

// Three-way choices sit at the ends and the middle of the 0..1 slot range, so the clamp in
// setControl leaves them unchanged.
constexpr ParamChoice kVco1Modsrc[] = {{"Env 1", 0.0f}, {"VCO 3", 0.5f}, {"LFO", 1.0f}};

// The numbers match the VCO 1 list, but 0.0 is labelled Env 2 here; one shared list would mislabel
// one of the oscillators.
constexpr ParamChoice kVco2Modsrc[] = {{"Env 2", 0.0f}, {"VCO 3", 0.5f}, {"LFO", 1.0f}};

constexpr ParamChoice kVco3Shape[] = {{"Saw", 0.0f}, {"Sine", 0.5f}, {"Square", 1.0f}};

// Off is the middle choice, so the row's default has to be 0.5; a default of 0.0 would select Env
// 1.
constexpr ParamChoice kVco3Envsrc[] = {{"Env 1", 0.0f}, {"Off", 0.5f}, {"Env 2", 1.0f}};

// The second choice is 0.5, not 1.0, so a value cannot be worked out from its position as index /
// (count - 1).
constexpr ParamChoice kVco3Lfomode[] = {{"Audio", 0.0f}, {"LFO", 0.5f}};

// Equal to the VCO 2 list entry for entry but tied to its own row, so a change here does not reach
// VCO 2.
constexpr ParamChoice kVcfModsrc[] = {{"Env 2", 0.0f}, {"VCO 3", 0.5f}, {"LFO", 1.0f}};

// Six shapes 0.2 apart. With LFO retrigger on, startNote chooses the start phase from this number:
// Triangle at 0.0 is below 0.125 and starts at 0.25, while Square at 0.8 is past 0.525 and starts
// at 0. Moving a shape to another number can therefore change where it starts.
constexpr ParamChoice kLfoShape[] = {{"Triangle", 0.0f}, {"Sine", 0.2f},   {"Ramp", 0.4f},
                                     {"Half Sq.", 0.6f}, {"Square", 0.8f}, {"Noise", 1.0f}};

// The sixteen note lengths sit at their positions among the 21 cycle lengths
// the voice reads through round(20 x value).
constexpr ParamChoice kLfoSyncrate[] = {{"16/4", 0.0f}, {"12/4", 0.05f}, {"8/4", 0.1f},  {"7/4", 0.2f},
                                        {"6/4", 0.25f}, {"5/4", 0.35f},  {"4/4", 0.4f},  {"3/4", 0.45f},
                                        {"2/4", 0.5f},  {"3/8", 0.6f},   {"1/4", 0.65f}, {"3/16", 0.75f},
                                        {"1/8", 0.8f},  {"1/8T", 0.85f}, {"1/16", 0.9f}, {"1/32", 1.0f}};

// Millie::polyOn splits the range at 0.5, with that value itself counting as poly.
constexpr ParamChoice kPolyMode[] = {{"Mono", 0.0f}, {"Poly", 1.0f}};

// Each value is (voices - 2) / 6, which Millie::poolSize undoes: choice 7 is 5/6, 6 x 5/6 rounds
// to 5, and 2 + 5 = 7. The rounding absorbs the error of sixths and thirds held in single
// precision.
constexpr ParamChoice kPolyVoices[] = {{"2", 0.0f},        {"3", 1.0f / 6.0f}, {"4", 1.0f / 3.0f}, {"5", 0.5f},
                                       {"6", 2.0f / 3.0f}, {"7", 5.0f / 6.0f}, {"8", 1.0f}};

// Each value is (count - 1) / 3, undone by Millie::unisonCount: choice 3 is 2/3, which rounds to 2
// and gives 3. Off gives a count of 1, the plain mono voice. In poly mode the count is not
// consulted.
constexpr ParamChoice kUniVoices[] = {{"Off", 0.0f}, {"2", 1.0f / 3.0f}, {"3", 2.0f / 3.0f}, {"4", 1.0f}};

// The voice retriggers below 0.525. With Mono, a new note over a held one, or a return to another
// held key, restarts the envelopes after a short dip; with Legato the pitch and velocity change
// while the envelopes run on. Poly mode releases a voice before giving it a new note, so the
// choice makes no difference there.
constexpr ParamChoice kKeyMode[] = {{"Mono", 0.0f}, {"Legato", 1.0f}};

// Decides in pickKey which held key sounds. With 60, 67 and 64 pressed in that order, Lowest gives
// 60, Latest 64 and Highest 67.
constexpr ParamChoice kKeyAssign[] = {{"Lowest", 0.0f}, {"Latest", 0.5f}, {"Highest", 1.0f}};

// A shift of n octaves sits at 0.5 + n / 4, so -2 is 0.0 and the row's default of 0.5 is the entry
// labelled 0.
constexpr ParamChoice kKeyOctave[] = {{"-2", 0.0f}, {"-1", 0.25f}, {"0", 0.5f}, {"+1", 0.75f}, {"+2", 1.0f}};

// The label of each bend range is round(48 x value) semitones.
constexpr ParamChoice kBendRange[] = {
    {"0", 0.0f},   {"2", 0.05f},  {"5", 0.1f},   {"7", 0.15f},  {"10", 0.2f},  {"12", 0.25f}, {"14", 0.3f},
    {"17", 0.35f}, {"19", 0.4f},  {"22", 0.45f}, {"24", 0.5f},  {"26", 0.55f}, {"29", 0.6f},  {"31", 0.65f},
    {"34", 0.7f},  {"36", 0.75f}, {"38", 0.8f},  {"41", 0.85f}, {"43", 0.9f},  {"46", 0.95f}, {"48", 1.0f}};

// Defaults and choice values are single precision, as the engine stores them.
// clang-format off
constexpr ParamRow kParamRows[] = {
    // id, group, label, kind, choices, default, controlId
    {"vco1_freq",    "VCO 1",       "Frequency",     Continuous, {},           0.5f,         k::Vco1Freq},
    {"vco1_pw",      "VCO 1",       "Pulse Width",   Continuous, {},           0.5f,         k::Vco1Pw},
    {"vco1_mix",     "VCO 1",       "Saw / Pulse",   Continuous, {},           0.0f,         k::Vco1Mix},
    {"vco1_mod",     "VCO 1",       "FM / PWM",      Continuous, {},           0.5f,         k::Vco1Mod},
    {"vco1_modsrc",  "VCO 1",       "Mod Source",    Choice,     kVco1Modsrc,  0.0f,         k::Vco1ModSrc},
    {"vco2_freq",    "VCO 2",       "Frequency",     Continuous, {},           0.5f,         k::Vco2Freq},
    {"vco2_pw",      "VCO 2",       "Pulse Width",   Continuous, {},           0.5f,         k::Vco2Pw},
    {"vco2_mix",     "VCO 2",       "Saw / Pulse",   Continuous, {},           0.5f,         k::Vco2Mix},
    {"vco2_mod",     "VCO 2",       "FM / PWM",      Continuous, {},           0.5f,         k::Vco2Mod},
    {"vco2_modsrc",  "VCO 2",       "Mod Source",    Choice,     kVco2Modsrc,  0.0f,         k::Vco2ModSrc},
    {"vco2_sync",    "VCO 2",       "Sync",          Toggle,     {},           0.0f,         k::Vco2Sync},
    {"vco3_freq",    "VCO 3",       "Frequency",     Continuous, {},           0.5f,         k::Vco3Freq},
    {"vco3_shape",   "VCO 3",       "Shape",         Choice,     kVco3Shape,   0.0f,         k::Vco3Shape},
    {"vco3_mix",     "VCO 3",       "VCO 3 / Noise", Continuous, {},           0.5f,         k::Vco3Mix},
    {"vco3_envsrc",  "VCO 3",       "Env Source",    Choice,     kVco3Envsrc,  0.5f,         k::Vco3EnvSrc},
    {"vco3_lfomode", "VCO 3",       "Mode",          Choice,     kVco3Lfomode, 0.0f,         k::Vco3LfoMode},
    {"vco3_retrig",  "VCO 3",       "Retrigger",     Toggle,     {},           0.0f,         k::Vco3Retrig},
    {"vcf_cutoff",   "Filter",      "Cutoff",        Continuous, {},           0.7f,         k::Cutoff},
    {"vcf_res",      "Filter",      "Resonance",     Continuous, {},           0.0f,         k::Resonance},
    {"vcf_mode",     "Filter",      "LP / HP",       Continuous, {},           0.0f,         k::FilterMode},
    {"vcf_bp",       "Filter",      "Bandpass",      Toggle,     {},           0.0f,         k::Bandpass},
    {"vcf_modsrc",   "Filter",      "Mod Source",    Choice,     kVcfModsrc,   0.0f,         k::FilterModSrc},
    {"vcf_moddepth", "Filter",      "Mod Depth",     Continuous, {},           0.5f,         k::FilterModDepth},
    {"vcf_track",    "Filter",      "Key Track",     Continuous, {},           0.5f,         k::KeyTrack},
    {"vcf_centre",   "Filter",      "Track Centre",  Continuous, {},           0.496062994f, k::TrackCentre},
    {"env1_a",       "Env 1 (Amp)", "Attack",        Continuous, {},           0.0f,         k::Env1Attack},
    {"env1_d",       "Env 1 (Amp)", "Decay / Rel.",  Continuous, {},           0.1f,         k::Env1Decay},
    {"env1_s",       "Env 1 (Amp)", "Sustain",       Continuous, {},           1.0f,         k::Env1Sustain},
    {"env2_a",       "Env 2",       "Attack",        Continuous, {},           0.0f,         k::Env2Attack},
    {"env2_d",       "Env 2",       "Decay / Rel.",  Continuous, {},           0.1f,         k::Env2Decay},
    {"env2_s",       "Env 2",       "Sustain",       Continuous, {},           1.0f,         k::Env2Sustain},
    {"lfo_rate",     "LFO",         "Rate",          Continuous, {},           0.159663871f, k::LfoRate},
    {"lfo_shape",    "LFO",         "Shape",         Choice,     kLfoShape,    0.0f,         k::LfoShape},
    {"lfo_sync",     "LFO",         "Tempo Sync",    Toggle,     {},           0.0f,         k::LfoSync},
    {"lfo_syncrate", "LFO",         "Sync Rate",     Choice,     kLfoSyncrate, 0.65f,        k::LfoSyncRate},
    {"tempo",        "LFO",         "Tempo",         Continuous, {},           3.0f / 11.0f, kTempo},
    {"poly_mode",    "Unison",      "Mode",          Choice,     kPolyMode,    0.0f,         kPoly},
    {"poly_voices",  "Unison",      "Poly Voices",   Choice,     kPolyVoices,  1.0f,         kPoly},
    {"uni_voices",   "Unison",      "Unison",        Choice,     kUniVoices,   0.0f,         kUnison},
    {"uni_detune",   "Unison",      "Detune",        Continuous, {},           0.3f,         kUnison},
    {"uni_spread",   "Unison",      "Spread",        Continuous, {},           0.6f,         kUnison},
    {"dly_on",       "Delay",       "On",            Toggle,     {},           0.0f,         kDelay},
    {"dly_time",     "Delay",       "Time",          Continuous, {},           0.404869556f, kDelay},
    {"dly_fb",       "Delay",       "Feedback",      Continuous, {},           0.3f,         kDelay},
    {"dly_stereo",   "Delay",       "Stereo",        Continuous, {},           0.3f,         kDelay},
    {"dly_mix",      "Delay",       "Mix",           Continuous, {},           0.3f,         kDelay},
    {"lfo_retrig",   "LFO",         "Retrigger",     Toggle,     {},           0.0f,         k::LfoRetrig},
    {"lfo_intro",    "LFO",         "Intro",         Continuous, {},           0.0f,         k::LfoIntro},
    {"vib_rate",     "Vibrato",     "Rate",          Continuous, {},           0.411764741f, k::VibRate},
    {"vib_amount",   "Vibrato",     "Amount",        Continuous, {},           0.0f,         k::VibAmount},
    {"key_mode",     "Keys",        "Mode",          Choice,     kKeyMode,     0.0f,         k::KeyMode},
    {"key_assign",   "Keys",        "Priority",      Choice,     kKeyAssign,   0.5f,         k::KeyAssign},
    {"key_octave",   "Keys",        "Octave",        Choice,     kKeyOctave,   0.5f,         k::KeyOctave},
    {"porta",        "Keys",        "Portamento",    Continuous, {},           0.0f,         k::Portamento},
    {"bend_range",   "Keys",        "Bend Range",    Choice,     kBendRange,   0.1f,         k::BendRange},
    {"tune",         "Keys",        "Tune",          Continuous, {},           0.5f,         k::Tune},
    {"vol_master",   "Keys",        "Master",        Continuous, {},           0.5f,         k::Master},
    {"vol_core",     "Keys",        "Volume",        Continuous, {},           0.5f,         k::Volume},
    {"vel_cutoff",   "Velocity",    "Cutoff",        Continuous, {},           0.5f,         k::VelCutoff},
    {"vel_mode",     "Velocity",    "Filter Mode",   Continuous, {},           0.5f,         k::VelMode},
    {"vel_vco1mod",  "Velocity",    "VCO 1 Mod",     Continuous, {},           0.5f,         k::VelVco1Mod},
    {"vel_vco2mod",  "Velocity",    "VCO 2 Mod",     Continuous, {},           0.5f,         k::VelVco2Mod},
    {"vel_amp",      "Velocity",    "Amp",           Continuous, {},           0.5f,         k::VelAmp},
    {"vel_env1",     "Velocity",    "Env 1",         Continuous, {},           0.5f,         k::VelEnv1},
    {"vel_env2",     "Velocity",    "Env 2",         Continuous, {},           0.5f,         k::VelEnv2},
    {"vel_vco1",     "Velocity",    "VCO 1",         Continuous, {},           0.5f,         k::VelVco1},
    {"vel_vco2",     "Velocity",    "VCO 2",         Continuous, {},           0.5f,         k::VelVco2},
    {"vel_vco3",     "Velocity",    "VCO 3",         Continuous, {},           0.5f,         k::VelVco3},
    {"at_vcf",       "Aftertouch",  "Cutoff",        Continuous, {},           0.5f,         k::AtCutoff},
    {"at_amp",       "Aftertouch",  "Amp",           Continuous, {},           0.5f,         k::AtAmp},
    {"at_lfo",       "Aftertouch",  "LFO Rate",      Continuous, {},           0.5f,         k::AtLfo},
};
// clang-format on

}  // namespace

// A view of the static array, not a copy, so it allocates nothing and stays valid while the
// program runs.
std::span<const ParamRow> millieParamRows() { return kParamRows; }

std::vector<ParamInfo> millieParamTable() {
    std::vector<ParamRow> engineRows;
    // The copy keeps the row order, but leaving out the tempo, row 35 counting from 0, moves each
    // later row down by one: poly_mode goes from 36 to 35. A position in millieParamRows therefore
    // must not be used as an index into the engine's rows.
    std::copy_if(std::begin(kParamRows), std::end(kParamRows), std::back_inserter(engineRows),
                 [](const ParamRow& row) { return row.controlId != kTempo; });
    // Widening to double keeps the single-precision value exactly, so a default written as 0.1f
    // becomes about 0.1000000015 and does not compare equal to the double 0.1.
    return paramTableFromRows(engineRows);
}

}  // namespace lr8::synths
