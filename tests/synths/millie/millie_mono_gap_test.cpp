// Millie in mono mode across a long silence: a note, its release, more than a
// second with no key down, then a new note. The voice does not render while
// its envelopes are idle; the next note must start as if it had.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/stored_render.h"
#include "support/synth_render.h"
#include "synths/synth_engine.h"

namespace lr8::synths {
namespace {

constexpr double kRate = 48000.0;
constexpr int kQuanta = 800;  // 2.13 s

struct Setting {
    const char* id;
    double value;
};

// Key 60 for 0.1 s, silence until 1.6 s, then key 64 for 0.21 s. Short
// decays let the envelopes go idle within 0.7 s.
std::vector<float> playAcrossGap(const std::vector<Setting>& settings) {
    std::unique_ptr<SynthEngine> engine = createEngine("millie");
    engine->queueParam("env1_d", 0.003);
    engine->queueParam("env2_d", 0.003);
    for (const Setting& s : settings) engine->queueParam(s.id, s.value);
    engine->prepare(kRate, wa::kQuantumFrames);
    engine->setTempo(120.0);
    std::vector<float> out;
    for (int q = 0; q < kQuanta; ++q) {
        if (q == 0) engine->noteOn(60, 100);
        if (q == 38) engine->noteOff(60);
        if (q == 600) engine->noteOn(64, 90);
        if (q == 680) engine->noteOff(64);
        const test::Stereo quantum = test::renderSynth(*engine, wa::kQuantumFrames);
        out.insert(out.end(), quantum.left.begin(), quantum.left.end());
    }
    return out;
}

TEST(MillieMonoGap, TheNoteAfterASilenceStaysWithinMinus100DbOfItsStoredRender) {
    // Left: the default sound. Right: everything that moves while no key is
    // down heard in the next note: vibrato, the sine LFO on the cutoff, VCO 3
    // free running, noise and a resonant filter.
    const std::vector<float> plain = playAcrossGap({});
    const std::vector<float> moving = playAcrossGap({{"vib_amount", 0.4},
                                                     {"vib_rate", 0.5},
                                                     {"lfo_shape", 0.2},
                                                     {"lfo_rate", 0.3},
                                                     {"vcf_modsrc", 1.0},
                                                     {"vcf_moddepth", 0.8},
                                                     {"vcf_res", 0.7},
                                                     {"vco3_mix", 0.7},
                                                     {"vco1_mod", 0.2},
                                                     {"vco1_modsrc", 0.5}});
    test::expectNearStoredRender("millie_mono_gap", plain, moving, static_cast<int>(kRate));
}

}  // namespace
}  // namespace lr8::synths
