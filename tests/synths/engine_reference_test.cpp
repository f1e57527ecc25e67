// Every engine plays one short phrase and must stay within -100 dB of the
// render stored in tests/data/engine_reference: speed work on the engines may
// change rounding, never the sound.
//
// To store new references (only when a change of sound is intended):
//   LR8_WRITE_REFERENCE=1 build/tests/synths_engine_reference_test
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/signal_checks.h"
#include "support/synth_render.h"
#include "support/wav_writer.h"
#include "synths/synth_engine.h"

namespace lr8::synths {
namespace {

constexpr double kRate = 48000.0;
constexpr int kQuanta = 375;  // one second
// -100 dB: the difference's RMS against the reference's.
constexpr double kLargestDifference = 1e-5;

struct Setting {
    const char* id;
    double value;
};

struct Phrase {
    const char* name;
    const char* engine;
    std::vector<Setting> settings;
};

// Four-note chord; at 0.3 s a bend up and a fifth note; at 0.6 s every key is released.
test::Stereo playPhrase(const Phrase& phrase) {
    std::unique_ptr<SynthEngine> engine = createEngine(phrase.engine);
    for (const Setting& s : phrase.settings) engine->queueParam(s.id, s.value);
    engine->prepare(kRate, wa::kQuantumFrames);
    engine->setTempo(120.0);
    test::Stereo out;
    for (int q = 0; q < kQuanta; ++q) {
        if (q == 0) {
            for (int key : {48, 55, 60, 64}) engine->noteOn(key, 100);
        }
        if (q == 112) {
            engine->pitchBend(12000);
            engine->noteOn(67, 80);
        }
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
    const Phrase phrases[] = {
        {"bobby", "bobby", {}},
        {"millie_mono", "millie", {}},
        {"millie_poly", "millie", {{"poly_mode", 1.0}, {"poly_voices", 1.0}}},
        {"brown_mono", "brown", {}},
        {"brown_poly", "brown", {{"poly", 1.0}}},
    };
    const bool write = std::getenv("LR8_WRITE_REFERENCE") != nullptr;
    for (const Phrase& phrase : phrases) {
        SCOPED_TRACE(phrase.name);
        const test::Stereo rendered = playPhrase(phrase);
        const std::string path =
            (std::filesystem::path(LR8_TEST_DATA_DIR) / "engine_reference" / phrase.name).string() + ".wav";
        if (write) {
            ASSERT_TRUE(test::writeWavFile(path, rendered.left, rendered.right, static_cast<int>(kRate)));
        }
        const std::optional<test::StereoWav> reference = test::readStereoWav(path);
        ASSERT_TRUE(reference.has_value()) << "no reference at " << path;
        ASSERT_EQ(reference->left.size(), rendered.left.size());
        EXPECT_GT(test::signal::rms(reference->left), 1e-3) << "the phrase sounds";
        EXPECT_LE(test::signal::relativeDifference(reference->left, rendered.left), kLargestDifference);
        EXPECT_LE(test::signal::relativeDifference(reference->right, rendered.right), kLargestDifference);
    }
}

}  // namespace
}  // namespace lr8::synths
