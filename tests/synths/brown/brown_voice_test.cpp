/*
 * Covers the voice from its formulas up to its sound. The first tests call the helper functions
 * for cutoff, resonance, saturation, sub wave and LFO snap with worked values. The later ones
 * render through a BrownCore, as the voice's state is advanced there by note and control calls.
 * Several of them play the same note on two cores that differ in one control and compare the
 * samples exactly, which relies on rendering being repeatable.
 */
#include "synths/brown/brown_voice.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "support/signal_checks.h"
#include "support/wav_writer.h"
#include "synths/brown/brown_core.h"
#include "synths/brown/brown_test_render.h"

namespace lr8::synths {
namespace {

namespace slot = brown_slot;

using test::brown::renderCore;

using test::signal::rms;

TEST(BrownVoice, RunsTwoSubSamplesBelow80kHzAndOneAbove) {
    struct Case {
        double rate;
        int oversample;
        double workingRate;
    };
    const Case cases[] = {
        {44100.0, 2, 88200.0}, {48000.0, 2, 96000.0}, {79999.0, 2, 159998.0},
        {88200.0, 1, 88200.0}, {96000.0, 1, 96000.0}, {192000.0, 1, 192000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        // The working rate is the sample rate times the number of sub-samples, so 79999 Hz still
        // doubles to 159998 Hz.
        const BrownVoiceBlock b = BrownVoiceBlock::make(brownResetControls(), c.rate);
        EXPECT_EQ(b.oversample, c.oversample);
        EXPECT_EQ(b.workingRate, c.workingRate);
    }
}

TEST(BrownVoice, CutoffKnobAndLimits) {
    EXPECT_NEAR(brownBaseCutoffHz(0.3), 47.9, 1e-9);
    EXPECT_NEAR(brownBaseCutoffHz(1.0), 20569.0, 1e-9);
    // Below 0.3 the cutoff falls by 12.44 octaves per unit of the knob. At 0.2 that is 1.244
    // octaves, about 20.2 Hz, and at 0 it is 3.732 octaves, about 3.6 Hz.
    EXPECT_NEAR(brownBaseCutoffHz(0.2), 47.9 * std::exp2(-1.244), 1e-9);  // extension below 0.3
    EXPECT_NEAR(brownBaseCutoffHz(0.0), 47.9 * std::exp2(-3.732), 1e-9);

    struct Case {
        double hz;
        double workingRate;
        double limited;
    };
    // The lower of the two ceilings applies. At 96 kHz 0.47 of the rate is 45120 Hz, so the fixed
    // 20600 Hz decides, while at 40 kHz the share gives 18800 Hz. The floor is 1 Hz.
    const Case cases[] = {
        {20569.0, 96000.0, 20569.0}, {30000.0, 96000.0, 20600.0},  // the fixed ceiling
        {30000.0, 40000.0, 18800.0},                               // 0.47 of the working rate
        {0.5, 96000.0, 1.0},         {1.0, 96000.0, 1.0},         {47.9, 96000.0, 47.9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        EXPECT_DOUBLE_EQ(brownLimitCutoff(c.hz, c.workingRate), c.limited);
    }
}

TEST(BrownVoice, ResonanceGainWithBumpsAndCompensation) {
    struct Case {
        double res;
        bool comp;
        double k;
        double inputGain;
    };
    // The input gain grows with k, bumps included, as 1 + 0.274 k. Compensation multiplies it by 1
    // + 0.26 k: for k = 3.87 that is 2.060 * 2.006, or about 4.13.
    const Case cases[] = {
        {0.0, false, 0.0, 1.0},
        {0.5, false, 2.36, 1.0 + 0.274 * 2.36},
        {0.6, false, 2.83 + 0.1, 1.0 + 0.274 * 2.93},                           // bump A at its peak
        {0.65, false, 3.19 + 0.05, 1.0 + 0.274 * 3.24},                         // halfway down bump A
        {0.75, true, 3.82 + 0.05, (1.0 + 0.274 * 3.87) * (1.0 + 0.26 * 3.87)},  // bump B
        {1.0, false, 5.68, 1.0 + 0.274 * 5.68},
        {1.5, false, 5.68, 1.0 + 0.274 * 5.68},  // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.res);
        const BrownResonance r = BrownResonance::make(c.res, c.comp);
        EXPECT_NEAR(r.k, c.k, 1e-12);
        EXPECT_NEAR(r.inputGain, c.inputGain, 1e-12);
    }
}

TEST(BrownVoice, LadderSaturationMatchesItsFormula) {
    // The ratio of signal to level is 10000 here, for which the formula would give about 0.0001.
    // The result of 1 shows that the shortcut looks at the signal itself and not at the ratio.
    EXPECT_EQ(brownSaturation(1e-16, 1e-20), 1.0);  // tiny signals pass untouched
    for (double v = 1e-12; v < 100.0; v *= 1.17) {
        SCOPED_TRACE(v);
        for (double level : {2.84271, 0.23689}) {
            const double exact = 1.0 / std::pow(1.0 + std::pow(v / level, 2.5), 1.0 / 2.5);
            EXPECT_NEAR(brownSaturation(v, level), exact, 1e-15 * exact);
            // The function returns a gain, not a sample, so the sign of the signal must not
            // matter.
            EXPECT_EQ(brownSaturation(-v, level), brownSaturation(v, level));
        }
    }
}

TEST(BrownVoice, SubOscillatorModes) {
    // Without smoothing (w = 0) over the four sub counter steps.
    struct Case {
        BrownSubMode mode;
        double values[4];
    };
    // One octave down flips on every counter step and two octaves down on every second one. In the
    // stepped wave A flips on each step and B on every second: 1 + 0.902 gives 1.902, 1 - 0.902
    // gives 0.098, and the second half mirrors this with the sign reversed.
    const Case cases[] = {
        {BrownSubMode::OneOctave, {-1, 1, -1, 1}},
        {BrownSubMode::TwoOctaves, {-1, -1, 1, 1}},
        // The stepped "-2 oct 25%" wave, 0.72 (B + 0.902 A), not negated.
        {BrownSubMode::QuarterStep, {0.72 * 1.902, 0.72 * 0.098, -0.72 * 0.098, -0.72 * 1.902}},
    };
    for (const Case& c : cases) {
        for (int n = 0; n < 4; ++n) {
            SCOPED_TRACE(n);
            EXPECT_NEAR(brownSubWave(n, 0.5, 0.0, c.mode), c.values[n], 1e-12);
        }
    }
    // Transitions meet halfway at the phase wrap.
    EXPECT_NEAR(brownSubWave(0, 1.0 - 1e-12, 0.01, BrownSubMode::OneOctave), 0.0, 1e-6);
    // The end of step 0 and the start of step 1 both read 0, midway between -1 and 1, so the wave
    // has no jump at the wrap.
    EXPECT_NEAR(brownSubWave(1, 0.0, 0.01, BrownSubMode::OneOctave), 0.0, 1e-12);
}

TEST(BrownVoice, SnappedLfoSwingRoundsToWholeSemitones) {
    struct Case {
        double swing;
        bool snap;
        double cents;
    };
    // Halves round away from zero on both sides: 150 cents becomes 200 and -150 becomes -200.
    const Case cases[] = {
        {149.0, true, 100.0}, {150.0, true, 200.0}, {-150.0, true, -200.0}, {49.9, true, 0.0}, {149.0, false, 149.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.swing);
        EXPECT_EQ(brownLfoCents(c.swing, c.snap), c.cents);
    }
}

// Two cores that differ in one control render the same note.
struct Pair {
    BrownCore a, b;
    // The cutoff is set below its maximum so that a change in filter tracking can show in the
    // output. The control under test is written last and therefore wins if it is one of the two
    // set here.
    Pair(int slotIndex, double valueA, double valueB) {
        for (BrownCore* core : {&a, &b}) {
            core->setSampleRate(48000.0);
            core->setControl(slot::VcfCutoff, 0.55);
            core->setControl(slot::VcfResonance, 0.4);
        }
        a.setControl(slotIndex, valueA);
        b.setControl(slotIndex, valueB);
    }
    void play(int key) {
        a.noteOn(0, key, 100);
        b.noteOn(0, key, 100);
    }
};

TEST(BrownVoice, KeyboardTrackingPivotsOnKey48) {
    // At the pivot key the tracking offset is 0 whatever its amount, so the samples must match bit
    // for bit. Key 60 lies an octave above and must differ.
    Pair at48(slot::VcfKeyboard, 0.0, 1.0);
    at48.play(48);
    EXPECT_EQ(renderCore(at48.a, 4800), renderCore(at48.b, 4800));

    Pair at60(slot::VcfKeyboard, 0.0, 1.0);
    at60.play(60);
    EXPECT_NE(renderCore(at60.a, 4800), renderCore(at60.b, 4800));
}

TEST(BrownVoice, FmSwitchesDoNothingAtZeroIntensity) {
    // Equal values make the two cores identical at first; the loop then turns the FM switches on
    // in b alone.
    Pair pair(slot::FmIntensity, 0.0, 0.0);
    for (int fm : {slot::FmPulse, slot::FmSaw, slot::FmSub, slot::FmNoise}) {
        pair.b.setControl(fm, 1.0);
    }
    pair.play(57);
    EXPECT_EQ(renderCore(pair.a, 4800), renderCore(pair.b, 4800));
}

TEST(BrownVoice, FullResonanceSelfOscillatesFromTheStartupClick) {
    BrownCore core;
    core.setSampleRate(48000.0);
    for (int mix : {slot::MixPulse, slot::MixSaw, slot::MixSub, slot::MixNoise}) {
        core.setControl(mix, 0.0);  // no oscillator input at all
    }
    core.setControl(slot::VcfCutoff, 0.6);
    core.setControl(slot::VcfResonance, 1.0);
    core.noteOn(0, 48, 100);
    const std::vector<float> first = renderCore(core, 48000);
    test::writeWavMono("brown_self_oscillation", first, 48000);
    // Counts from 0.5 s on, by which time the startup click would have died away if the filter did
    // not sustain it.
    EXPECT_GT(rms(first, 24000), 1e-3);

    // A later note finds the filter already ringing.
    core.noteOff(0, 48);
    renderCore(core, 4800);
    core.noteOn(0, 48, 100);
    // Measured from the first sample: the tone has to be there at once, without the time to build
    // up that the first note had.
    EXPECT_GT(rms(renderCore(core, 4800), 0), 1e-3);

    // Without resonance the click dies away and nothing else sounds.
    BrownCore quiet;
    quiet.setSampleRate(48000.0);
    for (int mix : {slot::MixPulse, slot::MixSaw, slot::MixSub, slot::MixNoise}) {
        quiet.setControl(mix, 0.0);
    }
    quiet.noteOn(0, 48, 100);
    // This is the control for the test above: with the mixer closed and the resonance at its
    // default of 0, the same window must be practically silent.
    EXPECT_LT(rms(renderCore(quiet, 48000), 24000), 1e-9);
}

// The gate VCA closes on its own short fall whatever the envelope does; the
// envelope VCA lasts as long as the envelope's release.
TEST(BrownVoice, VcaModeDecidesWhenAReleasedVoiceStops) {
    constexpr double kRate = 48000.0;
    // An exponential fall with a time constant of 0.6 ms reaches 1e-9 after ln(1e9), or 20.7, time
    // constants. That is 597 samples, about 12 ms.
    const int gateFall = static_cast<int>(std::ceil(std::log(1e9) * 0.0006 * kRate));
    // This fall starts at 1 and heads for -0.155 with a time constant of 5.9 ms, so it crosses 0
    // after ln(1.155 / 0.155), or 2.01, time constants: 569 samples.
    const int declickFall = static_cast<int>(std::ceil(std::log(1.155 / 0.155) * 0.0059 * kRate));
    struct Case {
        double vcaMode;
        bool declick;
        int minSamples;  // from the note off until the voice is inactive
        int maxSamples;
    };
    const Case cases[] = {
        {0.0, false, gateFall - 1, gateFall + 1},
        {0.0, true, declickFall - 1, declickFall + 1},
        {1.0, false, static_cast<int>(0.5 * kRate), static_cast<int>(3.0 * kRate)},
        {1.0, true, static_cast<int>(0.5 * kRate), static_cast<int>(3.0 * kRate)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vcaMode);
        SCOPED_TRACE(c.declick);
        BrownCore core;
        core.setSampleRate(kRate);
        core.setControl(slot::VcaMode, c.vcaMode);
        core.setControl(slot::Declick, c.declick ? 1.0 : 0.0);
        core.setControl(slot::EnvSustain, 0.6);
        core.setControl(slot::EnvRelease, 0.3);  // about a second
        core.noteOn(0, 60, 100);
        // Holds the note for 0.2 s, so the release starts from an open VCA.
        renderCore(core, static_cast<int>(0.2 * kRate));
        core.noteOff(0, 60);
        int samples = 0;
        // Rendering one sample at a time gives the count single-sample accuracy, which the gate
        // cases need. The limit of 4 s ends the loop if the voice never stops, and the maximum
        // below then fails.
        while (core.voice(0).active && samples < 4 * kRate) {
            renderCore(core, 1);
            ++samples;
        }
        EXPECT_GE(samples, c.minSamples);
        EXPECT_LE(samples, c.maxSamples);
        // In the gate cases the voice stops long before the envelope's release of about a second
        // could finish, so stopping a voice must also put its envelope in Idle.
        EXPECT_EQ(core.voice(0).envelope.stage(), BrownEnvelope::Idle);
    }
}

}  // namespace
}  // namespace lr8::synths
