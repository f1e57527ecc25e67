/*
 * Renders whole notes through the complete engine and judges the sound by simple measures: finite
 * samples, peak level and pitch. Parameters are queued before prepare(), so they hold from the
 * first sample. One test pushes chords through resonance, distortion and delay and also writes
 * them as WAV files. The other measures the pitch of one key over several ranges and sample rates.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/signal_checks.h"
#include "support/synth_render.h"
#include "support/wav_writer.h"
#include "synths/brown/brown.h"

namespace lr8::synths {
namespace {

using test::Stereo;
using test::signal::allFinite;
using test::signal::cents;
using test::signal::peak;

// Renders `seconds` of a prepared engine.
Stereo renderFor(Brown& engine, double seconds, double rate) {
    return test::renderSynth(engine, static_cast<int>(seconds * rate));
}

TEST(BrownRender, MonoAndPolyChordsStayFinite) {
    for (const double poly : {0.0, 1.0}) {
        SCOPED_TRACE(poly);
        Brown engine;
        engine.queueParam("poly", poly);
        engine.queueParam("vcf_cutoff", 0.6);
        engine.queueParam("vcf_res", 0.9);
        engine.queueParam("env_s", 0.5);
        engine.queueParam("env_r", 0.4);
        engine.queueParam("mix_pulse", 1.0);
        engine.queueParam("mix_noise", 0.3);
        engine.queueParam("distortion", 0.3);
        engine.queueParam("dly_on", 1.0);
        engine.prepare(48000.0, 128);
        for (int key : {48, 55, 60, 64, 67}) engine.noteOn(key, 100);
        Stereo held = renderFor(engine, 1.0, 48000.0);
        engine.allNotesOff();
        // The release and the delay's echoes are joined to the held part, so the same checks cover
        // both.
        Stereo tail = renderFor(engine, 1.0, 48000.0);
        held.left.insert(held.left.end(), tail.left.begin(), tail.left.end());
        held.right.insert(held.right.end(), tail.right.begin(), tail.right.end());
        EXPECT_TRUE(allFinite(held.left));
        EXPECT_TRUE(allFinite(held.right));
        // The lower bound rules out silence and the upper one a filter or delay that runs away.
        EXPECT_GT(peak(held.left), 0.01);
        EXPECT_LT(peak(held.left), 4.0);
        test::writeWav(poly > 0.0 ? "brown_poly_chord" : "brown_mono_chord", held.left, held.right, 48000);
    }
}

TEST(BrownRender, Key69SoundsAt220HzInTheDefaultRangeAnd440HzAtFourFeet) {
    struct Case {
        double rate;
        double range;
        double expectedHz;
    };
    // Each third of the range knob is an octave, so key 69 gives 110, 220 and 440 Hz at 0, 1/3 and
    // 2/3.
    const Case cases[] = {
        {48000.0, 1.0 / 3.0, 220.0},  // "8'" (the default) and "Normal"
        {48000.0, 2.0 / 3.0, 440.0},  // "4'"
        {96000.0, 2.0 / 3.0, 440.0},  // one sub-sample per sample
        {44100.0, 0.0, 110.0},        // "16'"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        SCOPED_TRACE(c.expectedHz);
        Brown engine;
        // The default case queues nothing, so it also proves the default range. The comparison is
        // exact because both sides are the same expression.
        if (c.range != 1.0 / 3.0) engine.queueParam("dco_range", c.range);
        // The sub oscillator is at full level by default and sounds below the main pitch, which
        // would disturb the counting of zero crossings.
        engine.queueParam("mix_sub", 0.0);
        engine.prepare(c.rate, 128);
        engine.noteOn(69, 100);
        const Stereo out = renderFor(engine, 1.0, c.rate);
        // Skips the first 0.1 s, where the onset could shift the crossings.
        const auto settled = static_cast<std::size_t>(0.1 * c.rate);
        // One cent at 220 Hz is about 0.13 Hz.
        EXPECT_NEAR(cents(test::signal::crossingFrequency(out.left, c.rate, settled), c.expectedHz), 0.0, 1.0);
    }
}

}  // namespace
}  // namespace lr8::synths
