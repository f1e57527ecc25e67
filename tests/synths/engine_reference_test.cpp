// Every engine plays one short phrase and must stay within -100 dB of the
// render stored in tests/data/engine_reference: speed work on the engines may
// change rounding, never the sound.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/stored_render.h"
#include "support/synth_render.h"
#include "synths/synth_engine.h"

namespace lr8::synths {
namespace {

constexpr double kRate = 48000.0;
constexpr int kQuanta = 375;  // one second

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
    for (const Phrase& phrase : phrases) {
        SCOPED_TRACE(phrase.name);
        const test::Stereo rendered = playPhrase(phrase);
        test::expectNearStoredRender(std::string("engine_reference/") + phrase.name, rendered.left, rendered.right, static_cast<int>(kRate));
    }
}

}  // namespace
}  // namespace lr8::synths
