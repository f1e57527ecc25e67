// The brown core driven hard (resonance near self-oscillation, noise, FM,
// distortion, glide) must stay within -100 dB of the renders stored in
// tests/data/brown_reference: speed work on its filter may change rounding,
// never the sound.
//
// To store new references (only when a change of sound is intended):
//   LR8_WRITE_REFERENCE=1 build/tests/synths_brown_reference_test
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/stored_render.h"
#include "support/vector_paths.h"
#include "synths/brown/brown_core.h"
#include "synths/brown/brown_test_render.h"

namespace lr8::synths {
namespace {

namespace slot = brown_slot;

constexpr int kRate = 48000;
constexpr int kQuanta = 282;  // 0.75 s

struct Phrase {
    const char* name;
    std::vector<std::pair<int, double>> controls;
    std::vector<int> keys;  // struck one after another, 0.1 s apart
};

// The keys enter one by one, the bend moves at 0.3 s and everything is let go at 0.5 s.
std::vector<float> playPhrase(const Phrase& phrase) {
    BrownCore core;
    core.setSampleRate(kRate);
    for (const auto& [index, value] : phrase.controls) core.setControl(index, value);
    std::vector<float> out;
    for (int q = 0; q < kQuanta; ++q) {
        const int struck = q / 38;  // 0.1 s
        if (q % 38 == 0 && struck < static_cast<int>(phrase.keys.size())) core.noteOn(0, phrase.keys[struck], 90);
        if (q == 112) core.setBendTarget(0.7);
        if (q == 188) {
            for (int key : phrase.keys) core.noteOff(0, key);
        }
        const std::vector<float> quantum = test::brown::renderCore(core, test::brown::kQuantum);
        out.insert(out.end(), quantum.begin(), quantum.end());
    }
    return out;
}

// On the wide (AVX2) filter kernel where the processor has it, and on the baseline lanes.
using BrownReference = test::VectorPaths;
LR8_ON_BOTH_VECTOR_PATHS(BrownReference);

TEST_P(BrownReference, DrivenSettingsStayWithinMinus100DbOfTheirStoredRenders) {
    const Phrase phrases[] = {
        {"resonant",
         {{slot::Poly, 1.0},
          {slot::VcfResonance, 0.93},
          {slot::VcfCutoff, 0.45},
          {slot::VcfEnv, 0.7},
          {slot::VcfMod, 0.4},
          {slot::LfoRate, 0.6},
          {slot::MixPulse, 1.0},
          {slot::MixNoise, 0.3},
          {slot::DcoPwm, 0.6},
          {slot::EnvAttack, 0.2},
          {slot::EnvDecay, 0.4},
          {slot::EnvSustain, 0.3},
          {slot::BendVcf, 0.5}},
         {48, 55, 60, 64}},
        {"driven",
         {{slot::Distortion, 0.6},
          {slot::VcfResonance, 0.7},
          {slot::VcfVolumeComp, 1.0},
          {slot::VcfCutoff, 0.6},
          {slot::Vcf12Db, 1.0},
          {slot::FmIntensity, 0.4},
          {slot::FmSaw, 1.0},
          {slot::FmPulse, 1.0},
          {slot::MixPulse, 1.0},
          {slot::PortaAmount, 0.5},
          {slot::Declick, 1.0}},
         {36, 48, 43}},
    };
    for (const Phrase& phrase : phrases) {
        SCOPED_TRACE(phrase.name);
        const std::vector<float> rendered = playPhrase(phrase);
        test::expectNearStoredRender(std::string("brown_reference/") + phrase.name, rendered, rendered, kRate);
    }
}

}  // namespace
}  // namespace lr8::synths
