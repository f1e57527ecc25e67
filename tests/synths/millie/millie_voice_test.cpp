/*
 * Plays single voices directly, without an engine, and checks pitch, envelopes, LFO, note
 * priority, velocity and resting. Controls are set by parameter id, which slotOf turns into the
 * voice's slot number, with knob values from 0 to 1. Many tests render one frame or a few
 * milliseconds at a time and read the voice's state in between. State moves only as frames are
 * rendered or rested, so the number of frames serves as the clock.
 */
#include "synths/millie/millie_voice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/render_rate.h"
#include "support/signal_checks.h"
#include "support/wav_writer.h"
#include "synths/millie/millie_params.h"
#include "synths/millie/millie_voice_detail.h"
#include "wa/render_quantum.h"

namespace lr8::synths {
namespace {

namespace signal = lr8::test::signal;

using test::kSampleRate;

// The voice slot of a parameter, by its id.
int slotOf(const std::string& id) {
    // A linear search over the parameter table, which keeps the tests independent of slot numbers.
    for (const ParamRow& d : millieParamRows()) {
        if (id == d.id) return d.controlId;
    }
    // Marks the test as failed but does not stop it; the caller carries on with -1.
    ADD_FAILURE() << "no parameter " << id;
    return -1;
}

void set(MillieVoice& voice, const std::string& id, double value) { voice.setControl(slotOf(id), value); }

// Renders all frames in one call and returns the left channel; with frames = 1 it steps the voice
// a single sample.
std::vector<float> render(MillieVoice& voice, int frames) {
    std::vector<float> left(frames), right(frames);
    voice.render(left.data(), right.data(), frames);
    return left;
}

int secondsToFrames(double seconds) { return static_cast<int>(std::lround(seconds * kSampleRate)); }

// Cents count from note 0, so 6900 is note 69 at 440 Hz and 0 is about 8.18 Hz.
double centsToHz(double cents) { return 440.0 * std::exp2((cents - 6900.0) / 1200.0); }

TEST(MillieVoice, FirstNoteGlidesFromPitchZeroLinearlyInFrequency) {
    MillieVoice voice(kSampleRate);
    set(voice, "porta", 0.2);
    voice.noteOn(69, 100);
    render(voice, 1);
    EXPECT_LT(voice.pitchCents(), 5.0) << "starts at about 8.2 Hz";

    std::vector<double> hz;
    // The frame limit ends the loop if the glide never arrives; the duration check then fails.
    while (voice.pitchCents() < 6900.0 && hz.size() < 200000) {
        render(voice, 1);
        hz.push_back(centsToHz(voice.pitchCents()));
    }
    // Comes to about 1.273 s: 1.1704 * 0.942 / 0.866.
    const double expectedSeconds = 1.1703552554669052 * std::pow(440.0 / 261.63, -0.115) / (std::exp2(0.9) - 1.0);
    // The 1 adds the frame rendered before the loop.
    EXPECT_NEAR((hz.size() + 1) / kSampleRate, expectedSeconds, 1e-3);
    // Half way in time the pitch is half way in hertz, about 224 Hz. A glide linear in cents would
    // be near 60 Hz there.
    EXPECT_NEAR(hz[hz.size() / 2], (centsToHz(0.0) + 440.0) / 2.0, 0.5);
    render(voice, 10);
    // The glide must end exactly on the note, without overshoot or a rounding remainder.
    EXPECT_EQ(voice.pitchCents(), 6900.0);
}

TEST(MillieVoice, LowestPriorityInMonoRestartsTheSameNoteWithTheNewVelocity) {
    MillieVoice voice(kSampleRate);
    set(voice, "key_assign", 0.0);  // Lowest
    set(voice, "key_mode", 0.0);    // Mono
    set(voice, "env1_d", 0.0);      // the retrigger dip falls fast
    voice.noteOn(60, 100);
    render(voice, secondsToFrames(0.05));
    // The attack has finished, so any later drop must come from a restart.
    ASSERT_EQ(voice.envelopeLevel(0), 1.0);

    // 64 is above the held 60, so 60 keeps sounding, but it takes the new velocity and restarts
    // its envelopes.
    voice.noteOn(64, 30);
    EXPECT_EQ(voice.currentNote(), 60);
    EXPECT_EQ(voice.currentVelocity(), 30);
    render(voice, secondsToFrames(0.002));
    EXPECT_LT(voice.envelopeLevel(0), 0.9) << "envelopes restarted";
    render(voice, secondsToFrames(0.05));
    ASSERT_EQ(voice.envelopeLevel(0), 1.0);

    voice.noteOff(64);
    EXPECT_EQ(voice.currentNote(), 60);
    EXPECT_TRUE(voice.gateOn());
    // The same 2 ms in which the restart above was visible, so a wrong restart would show here
    // too.
    render(voice, secondsToFrames(0.002));
    EXPECT_EQ(voice.envelopeLevel(0), 1.0) << "releasing 64 changes nothing";
}

TEST(MillieVoice, LegatoGlidesWithoutRestartingWhileMonoRestarts) {
    struct Case {
        double keyMode;
        bool restarts;
    };
    // Key mode 1.0 is legato and 0.0 is mono.
    for (const Case c : {Case{1.0, false}, Case{0.0, true}}) {
        SCOPED_TRACE(c.keyMode);
        MillieVoice voice(kSampleRate);
        set(voice, "key_mode", c.keyMode);
        set(voice, "porta", 0.1);
        set(voice, "lfo_retrig", 1.0);
        set(voice, "lfo_shape", 0.0);  // Triangle restarts at phase 0.25
        voice.noteOn(60, 100);
        // Long enough for the first note's own glide from pitch 0 to finish, as the next line
        // confirms.
        render(voice, secondsToFrames(3.0));
        ASSERT_EQ(voice.pitchCents(), 6000.0);
        const double envelopeBefore = voice.envelopeLevel(1);

        voice.noteOn(67, 100);
        // Read before any frame is rendered, so a restarted LFO still stands at its starting
        // phase.
        EXPECT_EQ(voice.lfoPhaseNow() == 0.25, c.restarts);
        // One millisecond is enough to leave 6000 cents but too short to reach 6700.
        render(voice, secondsToFrames(0.001));
        EXPECT_GT(voice.pitchCents(), 6000.0);
        EXPECT_LT(voice.pitchCents(), 6700.0);
        if (c.restarts) {
            EXPECT_LT(voice.envelopeLevel(1), envelopeBefore);
        } else {
            EXPECT_EQ(voice.envelopeLevel(1), envelopeBefore);
        }
    }
}

TEST(MillieVoice, RetriggerDipsBothEnvelopesFor3_7Milliseconds) {
    MillieVoice voice(kSampleRate);
    set(voice, "env1_d", 0.0);
    set(voice, "env2_d", 0.0);
    voice.noteOn(60, 100);
    render(voice, secondsToFrames(0.05));
    voice.noteOn(62, 100);

    std::vector<double> levels1, levels2;
    // One frame at a time, so the lowest point can be placed to the frame.
    for (int i = 0; i < secondsToFrames(0.01); ++i) {
        render(voice, 1);
        levels1.push_back(voice.envelopeLevel(0));
        levels2.push_back(voice.envelopeLevel(1));
    }
    const auto lowest = std::min_element(levels1.begin(), levels1.end());
    // Entry i holds the level after i + 1 frames, hence the 1.
    const double dipSeconds = (lowest - levels1.begin() + 1) / kSampleRate;
    // The level at the lowest point should then be exp(-3.7 / 4.9), about 0.47.
    EXPECT_NEAR(dipSeconds, 0.0037, 0.00005);
    // Falls with the release time (tau 4.9 ms at "Decay / Rel." 0), then attacks from there.
    EXPECT_NEAR(*lowest, std::exp(-0.0037 / 0.0049), 0.01);
    // Both envelopes have the same settings and restart together, so they must agree exactly.
    EXPECT_EQ(levels2, levels1);
    EXPECT_EQ(levels1.back(), 1.0);
}

// The range knob covers 48 semitones in whole steps, so 0.1 gives 4.8, rounded to 5. Downward the
// full 48 is reached, while upward the bend stops at 36.
TEST(MillieVoice, BendFollowsTheRangeAndStopsAt36SemitonesUp) {
    struct Case {
        float range;
        int bend;
        double semitones;
    };
    const Case cases[] = {{1.0f, 16383, 36.0}, {1.0f, 0, -48.0},     {1.0f, 8192, 0.0}, {0.1f, 16383, 5.0},
                          {0.1f, 0, -5.0},     {0.75f, 16383, 36.0}, {0.75f, 0, -36.0}, {0.0f, 0, 0.0}};
    for (const Case& c : cases) {
        MillieVoice voice(kSampleRate);
        set(voice, "bend_range", c.range);
        // 8192 is the centre. The top, 16383, is 8191 steps above it and the bottom 8192 below,
        // yet both ends must reach the full range exactly.
        voice.pitchBend(c.bend);
        EXPECT_DOUBLE_EQ(voice.bendSemitones(), c.semitones) << c.range << " " << c.bend;
    }
}

TEST(MillieVoice, AllThreeMixesAtHalfAreSilent) {
    MillieVoice voice(kSampleRate);
    // 0.5 is the knob's silent middle, so the voice must give exact zeros even with its gate open.
    for (const char* id : {"vco1_mix", "vco2_mix", "vco3_mix"}) set(voice, id, 0.5);
    voice.noteOn(48, 127);
    EXPECT_EQ(signal::peak(render(voice, secondsToFrames(0.2))), 0.0f);

    set(voice, "vco3_mix", 1.0);  // noise alone
    EXPECT_GT(signal::peak(render(voice, secondsToFrames(0.2))), 0.01f);
}

// A narrow pulse is mostly one sign: its mean must not reach the output, where
// it would step at every note's start and end.
TEST(MillieVoice, UnevenPulsesLeaveTheVoiceWithoutAnOffset) {
    for (double width : {0.1, 0.9}) {
        MillieVoice voice(kSampleRate);
        set(voice, "vco1_mix", 1.0);
        set(voice, "vco1_pw", width);
        set(voice, "vco2_mix", 0.5);
        set(voice, "vco3_mix", 0.5);
        voice.noteOn(48, 100);
        const std::vector<float> out = render(voice, secondsToFrames(1.0));
        // Only the second half is measured, after the start of the note has settled.
        const std::size_t from = out.size() / 2;
        double sum = 0.0;
        for (std::size_t i = from; i < out.size(); ++i) sum += out[i];
        const double mean = sum / static_cast<double>(out.size() - from);
        // The offset is judged against the signal's own level: the mean must stay below one
        // percent of the RMS.
        EXPECT_LT(std::fabs(mean), 0.01 * signal::rms(out, from)) << "width " << width;
    }
}

TEST(MillieVoice, LfoRateFreeAndTempoSynced) {
    struct Case {
        bool sync;
        float syncRate;
        double bpm;
        double hz;
    };
    // 120 BPM is 2 beats a second: "1/4" runs once per beat at 2 Hz, "1/8T" three times at 6 Hz,
    // and "16/4" once in 16 beats at 0.125 Hz.
    const Case cases[] = {{false, 0.0f, 120.0, 2.0},   // default rate knob 19/119
                          {true, 0.65f, 120.0, 2.0},   // "1/4"
                          {true, 0.85f, 120.0, 6.0},   // "1/8T"
                          {true, 0.0f, 120.0, 0.125},  // "16/4"
                          {true, 0.65f, 90.0, 1.5}};
    for (const Case& c : cases) {
        MillieVoice voice(kSampleRate);
        set(voice, "lfo_sync", c.sync ? 1.0 : 0.0);
        set(voice, "lfo_syncrate", c.syncRate);
        voice.setTempo(c.bpm);
        render(voice, secondsToFrames(0.1));
        // The fastest case reaches 0.6 in 0.1 s, so the phase does not wrap. No note is played:
        // the LFO runs without one.
        EXPECT_NEAR(voice.lfoPhaseNow(), 0.1 * c.hz, 1e-6) << c.syncRate << " at " << c.bpm;
    }
}

TEST(MillieVoice, VelocityAbove127ReadsTheCurvesLastValues) {
    const auto play = [](int velocity) {
        MillieVoice voice(kSampleRate);
        set(voice, "vel_amp", 1.0);
        set(voice, "vel_cutoff", 1.0);
        voice.noteOn(57, velocity);
        return render(voice, secondsToFrames(0.1));
    };
    const std::vector<float> full = play(127);
    EXPECT_EQ(play(300), full);
    // Shows that velocity does change this sound, so the match above is not trivial.
    EXPECT_NE(play(100), full);
}

TEST(MillieVoice, VelocityZeroActsAsNoteOff) {
    MillieVoice voice(kSampleRate);
    voice.noteOn(60, 100);
    render(voice, 64);
    voice.noteOn(60, 0);
    EXPECT_FALSE(voice.gateOn());
}

TEST(MillieVoice, TrackCentreMattersOnlyWithKeyTracking) {
    const auto play = [](double track, double centre) {
        MillieVoice voice(kSampleRate);
        set(voice, "vcf_cutoff", 0.4);
        set(voice, "vcf_track", track);
        set(voice, "vcf_centre", centre);
        voice.noteOn(40, 100);
        return render(voice, secondsToFrames(0.05));
    };
    // 0.5 is the middle of the tracking knob, where tracking is off and the centre must not change
    // a single sample. The lines below try a setting on either side.
    EXPECT_EQ(play(0.5, 0.0), play(0.5, 1.0));
    EXPECT_NE(play(1.0, 0.0), play(1.0, 1.0));
    EXPECT_NE(play(0.2, 0.0), play(0.2, 1.0));
}

TEST(MillieVoice, DriftSeriesMatchesExp2OverTheWholeDriftRange) {
    // The drift of a 192 kHz voice can reach 29 cents; the series must not be
    // the reason a pitch differs from 2^(cents / 1200).
    for (int i = -60000; i <= 60000; ++i) {
        // Covers -60 to 60 cents in steps of 0.001. Computing each value from the integer keeps
        // rounding errors from adding up.
        const double cents = i * 0.001;
        const double exact = std::exp2(cents / 1200.0);
        // 0x1p-52 is 2^-52, the spacing of doubles just above 1, so the series may differ only by
        // about the last bit.
        ASSERT_LE(std::fabs(millie_detail::driftRatio(cents) - exact), 0x1p-52 * exact) << cents;
    }
}

TEST(MillieVoice, NonFiniteControlsReadAsZero) {
    MillieVoice voice(kSampleRate);
    set(voice, "bend_range", std::nan(""));
    set(voice, "lfo_syncrate", std::nan(""));
    set(voice, "lfo_sync", 1.0);
    EXPECT_EQ(voice.control(slotOf("bend_range")), 0.0);
    voice.pitchBend(0);
    // A range of 0 leaves the pitch alone even with the bend at its lowest.
    EXPECT_EQ(voice.bendSemitones(), 0.0);
    voice.noteOn(60, 100);
    EXPECT_TRUE(signal::allFinite(render(voice, secondsToFrames(0.05))));
    EXPECT_NEAR(voice.lfoPhaseNow(), 0.05 * 0.125, 1e-9) << "16/4 at 120 BPM";
}

TEST(MillieVoice, RendersASawWithEveryModulationFinite) {
    MillieVoice voice(kSampleRate);
    // 0 is an end of these knobs and not their silent middle, so VCO 2 sounds at full depth here.
    for (const char* id : {"vco2_mix", "vco1_mod", "vco2_mod"}) set(voice, id, 0.0);
    set(voice, "vco2_modsrc", 0.5);
    set(voice, "vco2_sync", 1.0);
    set(voice, "vco3_mix", 0.8);
    set(voice, "vcf_res", 1.0);
    set(voice, "vib_amount", 1.0);
    set(voice, "key_octave", 1.0);
    voice.pitchBend(16383);
    voice.noteOn(127, 127);
    const std::vector<float> out = render(voice, secondsToFrames(1.0));
    lr8::test::writeWavMono("millie_voice_extreme", out, static_cast<int>(kSampleRate));
    EXPECT_TRUE(signal::allFinite(out));
    EXPECT_LE(signal::peak(out), 4.0f);
}

TEST(MillieVoice, RestingKeepsTheGlideAndTheLfoInStepWithRendering) {
    // Two voices play the same note; once its envelopes are idle one goes on
    // rendering and the other rests. A glide still under way and the free
    // running LFO must end where rendering takes them.
    MillieVoice rendered(kSampleRate), resting(kSampleRate);
    for (MillieVoice* v : {&rendered, &resting}) {
        set(*v, "porta", 1.0);
        set(*v, "env1_d", 0.003);
        set(*v, "env2_d", 0.003);
        set(*v, "lfo_rate", 0.37);
        // The slowest portamento with very short releases makes the envelopes fall idle while the
        // glide is still under way.
        v->noteOn(72, 100);  // the first note glides up from pitch 0
        render(*v, secondsToFrames(0.1));
        v->noteOff(72);
    }
    // Both voices render the same blocks until the envelopes are idle, so they enter the
    // comparison in the same state.
    while (!resting.resting()) {
        render(rendered, wa::kQuantumFrames);
        render(resting, wa::kQuantumFrames);
    }
    // If the glide had already ended, the pitch comparison below would pass without testing
    // anything.
    ASSERT_LT(resting.pitchCents(), 7200.0) << "the glide outlasts the release";

    std::vector<float> left(wa::kQuantumFrames), right(wa::kQuantumFrames);
    for (int q = 0; q < 400; ++q) {
        render(rendered, wa::kQuantumFrames);
        // Resting must write silence into both buffers while it moves the glide and the LFO on by
        // the same number of frames.
        resting.rest(left.data(), right.data(), wa::kQuantumFrames);
        ASSERT_TRUE(resting.resting());
        ASSERT_EQ(signal::peak(left), 0.0f);
        ASSERT_EQ(signal::peak(right), 0.0f);
    }
    // Compared exactly, so resting may not take a shortcut that rounds differently from rendering.
    EXPECT_EQ(resting.pitchCents(), rendered.pitchCents());
    EXPECT_EQ(resting.lfoPhaseNow(), rendered.lfoPhaseNow());
}

}  // namespace
}  // namespace lr8::synths
