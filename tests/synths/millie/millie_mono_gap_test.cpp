// Millie in mono mode across a long silence: a note, its release, about a
// second with no key down, then a new note. While its envelopes are idle the
// voice rests instead of rendering; the next note must sound as a note from a
// fresh engine does.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "support/render_rate.h"
#include "support/signal_checks.h"
#include "support/synth_render.h"
#include "synths/synth_engine.h"

namespace lr8::synths {
namespace {

namespace signal = lr8::test::signal;

using test::kSampleRate;
constexpr int kGapQuantum = wa::kQuantumFrames;
constexpr int kNoteQuanta = 80;  // 0.21 s

// Short decays let the envelopes go idle within 0.7 s of a release.
std::unique_ptr<SynthEngine> monoMillie() {
    std::unique_ptr<SynthEngine> engine = createEngine("millie");
    engine->queueParam("env1_d", 0.003);
    engine->queueParam("env2_d", 0.003);
    engine->prepare(kSampleRate, kGapQuantum);
    engine->setTempo(120.0);
    return engine;
}

std::vector<float> play(SynthEngine& engine, int quanta) {
    return test::renderSynth(engine, quanta * kGapQuantum).left;
}

TEST(MillieMonoGap, RestsInSilenceAndTheNextNoteSoundsAsAFreshEnginesDoes) {
    std::unique_ptr<SynthEngine> fresh = monoMillie();
    fresh->noteOn(64, 90);
    const std::vector<float> expected = play(*fresh, kNoteQuanta);

    std::unique_ptr<SynthEngine> engine = monoMillie();
    engine->noteOn(60, 100);
    play(*engine, 38);
    engine->noteOff(60);
    play(*engine, 262);  // the release dies away within 0.7 s
    const std::vector<float> gap = play(*engine, 300);
    engine->noteOn(64, 90);
    const std::vector<float> next = play(*engine, kNoteQuanta);

    EXPECT_EQ(signal::peak(gap), 0.0f);
    ASSERT_GT(signal::rms(expected), 1e-3);
    EXPECT_NEAR(20.0 * std::log10(signal::rms(next) / signal::rms(expected)), 0.0, 0.5);
    const auto fundamental = [](const std::vector<float>& s) {
        return signal::fundamentalFrequency(s, kSampleRate, 2400, 4800, 150.0, 1000.0);
    };
    EXPECT_NEAR(signal::cents(fundamental(next), fundamental(expected)), 0.0, 5.0);
}

}  // namespace
}  // namespace lr8::synths
