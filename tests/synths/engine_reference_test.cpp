// Every engine plays one short phrase and must stay within -100 dB of the
// render stored in tests/data/engine_reference: speed work on the engines may
// change rounding, never the sound.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/render_rate.h"
#include "support/stored_render.h"
#include "support/synth_render.h"
#include "synths/synth_engine.h"

namespace lr8::synths {
namespace {

using test::kSampleRate;
// Doubles as the time scale for playPhrase: a quantum index divided by 375 is the time in seconds,
// so changing it moves the phrase's events against the end of the render.
constexpr int kQuanta = 375;  // one second

// A parameter id and the value queued for it. A choice is picked by its stored value, not by its
// position in the list.
struct Setting {
    const char* id;
    double value;
};

// The name does two jobs: it labels failures and it picks the stored render to compare with, so
// two phrases sharing one name would be held to the same render.
struct Phrase {
    const char* name;
    const char* engine;
    std::vector<Setting> settings;
};

// Four-note chord; at 0.3 s a bend up and a fifth note; at 0.6 s every key is released.
test::Stereo playPhrase(const Phrase& phrase) {
    // A new engine for each phrase keeps echoes, LFO phase and envelopes of one phrase out of the
    // next.
    std::unique_ptr<SynthEngine> engine = createEngine(phrase.engine);
    // Settings are queued before prepare() and before the first note, so no parameter is changed
    // by this loop while the chord sounds.
    for (const Setting& s : phrase.settings) engine->queueParam(s.id, s.value);
    engine->prepare(kSampleRate, wa::kQuantumFrames);
    engine->setTempo(120.0);
    test::Stereo out;
    // Events go in ahead of the render call for their quantum, so a change can be heard from that
    // quantum's first frame at the earliest.
    for (int q = 0; q < kQuanta; ++q) {
        if (q == 0) {
            for (int key : {48, 55, 60, 64}) engine->noteOn(key, 100);
        }
        // 0.3 s would be quantum 112.5; 112 starts at 112 / 375 = 0.299 s. The bend is never taken
        // back, so the release is heard bent too.
        if (q == 112) {
            engine->pitchBend(12000);
            engine->noteOn(67, 80);
        }
        // 225 / 375 = 0.6 s, which leaves 150 quanta, or 0.4 s, of release. The list must include
        // 67 from the bend step, or that key would stay held to the end.
        if (q == 225) {
            for (int key : {48, 55, 60, 64, 67}) engine->noteOff(key);
        }
        const test::Stereo quantum = test::renderSynth(*engine, wa::kQuantumFrames);
        out.left.insert(out.left.end(), quantum.left.begin(), quantum.left.end());
        out.right.insert(out.right.end(), quantum.right.begin(), quantum.right.end());
    }
    return out;
}

TEST(EngineReference, EveryEngineStaysWithinMinus100DbOfItsStoredRender) {
    // The mono entries with empty settings play the engine's defaults.
    const Phrase phrases[] = {
        {"bobby", "bobby", {}},
        {"millie_mono", "millie", {}},
        {"millie_poly", "millie", {{"poly_mode", 1.0}, {"poly_voices", 1.0}}},
        {"brown_mono", "brown", {}},
        {"brown_poly", "brown", {{"poly", 1.0}}},
    };
    for (const Phrase& phrase : phrases) {
        SCOPED_TRACE(phrase.name);
        const test::Stereo rendered = playPhrase(phrase);
        test::expectNearStoredRender(std::string("engine_reference/") + phrase.name, rendered.left, rendered.right,
                                     static_cast<int>(kSampleRate));
    }
}

// Settings that reach the modulation, saturation and filter paths the
// defaults leave out: LFO and envelope modulation of pitch, width and
// cutoff, resonance, sync, glide, noise, the gated VCA, chorus and delay.
TEST(EngineReference, ModulatedSettingsStayWithinMinus100DbOfTheirStoredRenders) {
    // Millie's values follow the table in millie_params_test.cpp: vcf_modsrc 0.0 is Env 2 and 1.0
    // is LFO, and vco3_lfomode 0.5 is the full LFO position, since that switch has only the values
    // 0 and 0.5.
    const Phrase phrases[] = {
        {"bobby_modulated",
         "bobby",
         {{"dco_saw", 1.0},  {"dco_sub", 0.6},  {"dco_noise", 0.3}, {"dco_pwm", 0.6},   {"dco_pwm_mode", 1.0},
          {"dco_lfo", 0.4},  {"lfo_rate", 0.7}, {"lfo_delay", 0.3}, {"hpf", 0.5},       {"vcf_freq", 0.45},
          {"vcf_res", 0.75}, {"vcf_env", 0.6},  {"vcf_lfo", 0.3},   {"vcf_kybd", 0.5},  {"env_a", 0.2},
          {"env_d", 0.4},    {"env_s", 0.5},    {"env_r", 0.3},     {"chorus_on", 1.0}, {"chorus_mode", 1.0},
          {"bend_vcf", 0.5}}},
        {"bobby_gated",
         "bobby",
         {{"vca_mode", 1.0},
          {"vcf_env_pol", 1.0},
          {"vcf_env", 0.5},
          {"dco_pwm_mode", 0.0},
          {"dco_pwm", 0.8},
          {"dly_on", 1.0},
          {"vcf_res", 1.0},
          {"vcf_freq", 0.6}}},
        {"millie_poly_modulated",
         "millie",
         {{"poly_mode", 1.0},   {"poly_voices", 1.0}, {"vco1_mod", 0.2},   {"vco1_modsrc", 1.0},   {"vco2_mod", 0.8},
          {"vco2_modsrc", 0.0}, {"vco2_mix", 1.0},    {"vco2_sync", 1.0},  {"vco1_mix", 0.2},      {"vco3_mix", 0.25},
          {"vco3_shape", 1.0},  {"vco3_envsrc", 1.0}, {"vcf_modsrc", 0.0}, {"vcf_moddepth", 0.85}, {"vcf_res", 0.7},
          {"vcf_cutoff", 0.4},  {"lfo_shape", 0.2},   {"lfo_rate", 0.5},   {"lfo_intro", 0.2},     {"vib_amount", 0.3},
          {"porta", 0.1},       {"vel_vco1mod", 0.2}, {"vel_amp", 0.8},    {"vel_env1", 0.2},      {"vel_cutoff", 0.8},
          {"vel_mode", 0.8}}},
        {"millie_poly_lfo_filter",
         "millie",
         {{"poly_mode", 1.0},
          {"vcf_modsrc", 1.0},
          {"vcf_moddepth", 0.9},
          {"lfo_shape", 1.0},
          {"vco3_lfomode", 0.5},
          {"vcf_bp", 1.0},
          {"vco1_modsrc", 0.5},
          {"vco1_mod", 0.3},
          {"vco3_mix", 0.9},
          {"env2_a", 0.3}}},
    };
    for (const Phrase& phrase : phrases) {
        SCOPED_TRACE(phrase.name);
        const test::Stereo rendered = playPhrase(phrase);
        test::expectNearStoredRender(std::string("engine_reference/") + phrase.name, rendered.left, rendered.right,
                                     static_cast<int>(kSampleRate));
    }
}

}  // namespace
}  // namespace lr8::synths
