/*
 * Drives the whole engine through queued parameters, notes and rendered blocks, then checks both
 * the sound and the bookkeeping behind it. Tests that need an exact waveform play a bare
 * MillieVoice with the same note and controls and compare it with the engine's output. The fixture
 * prepares an engine for blocks of one quantum. Poly tests read the allocation table, where an
 * entry's index is also the index of its voice. Queued parameters show their effect from the next
 * note or the next block, so tests follow them with one or the other.
 */
#include "synths/millie/millie.h"
#include "wa/render_quantum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "support/render_rate.h"
#include "support/signal_checks.h"
#include "support/synth_render.h"
#include "support/wav_writer.h"
#include "synths/millie/millie_voice.h"

namespace lr8::synths {
namespace {

namespace signal = lr8::test::signal;

using test::kSampleRate;

// Rounds to the nearest frame, so a product that lands just under a whole number does not lose a
// frame.
int framesIn(double seconds) { return static_cast<int>(std::lround(seconds * kSampleRate)); }

using test::Stereo;

// Renders a voice in steps of at most one quantum, as the engine does, and returns the left
// channel only. The last step is shorter when count is not a multiple of the quantum.
std::vector<float> runVoice(MillieVoice& voice, int count) {
    std::vector<float> left(count), right(count);
    for (int start = 0; start < count; start += wa::kQuantumFrames) {
        const int n = std::min(wa::kQuantumFrames, count - start);
        voice.render(left.data() + start, right.data() + start, n);
    }
    return left;
}

class MillieEngine : public ::testing::Test {
protected:
    void SetUp() override { engine.prepare(kSampleRate, wa::kQuantumFrames); }

    // Queues poly mode and its pool size without rendering. The size knob spreads 2 to 8 voices
    // over 0 to 1, so 2 gives 0, 4 gives 2/6 and 8 gives 1.
    void poly(int voices) {
        engine.queueParam("poly_mode", 1.0);
        engine.queueParam("poly_voices", (voices - 2) / 6.0);
    }
    // The key held by each allocation entry, in voice order; the expectations use -1 for an entry
    // that holds no key.
    std::vector<int> keys() const {
        std::vector<int> k;
        for (int j = 0; j < Millie::kVoiceCount; ++j) k.push_back(engine.allocation(j).key);
        return k;
    }

    // googletest builds a new fixture for each test, so notes and parameters do not carry over.
    Millie engine;
};

TEST(MillieFactory, CreateEngineBuildsTheRealEngine) {
    const auto engine = createEngine("millie");
    ASSERT_NE(dynamic_cast<Millie*>(engine.get()), nullptr);
    EXPECT_EQ(engine->id(), "millie");
    EXPECT_EQ(engine->displayName(), "MILLIE");
}

TEST(MillieFactory, DoesNothingBeforePrepare) {
    Millie engine;
    engine.noteOn(60, 100);
    engine.pitchBend(0);
    engine.allNotesOff();
    engine.setTempo(90.0);
    // The buffers start at 1.0 so that a peak of 0 proves process wrote silence, rather than
    // leaving them untouched.
    std::vector<float> left(wa::kQuantumFrames, 1.0f), right(wa::kQuantumFrames, 1.0f);
    engine.process(left.data(), right.data(), wa::kQuantumFrames);
    EXPECT_EQ(signal::peak(left), 0.0f);
    EXPECT_EQ(signal::peak(right), 0.0f);
    EXPECT_EQ(engine.voice(0), nullptr);
}

TEST_F(MillieEngine, FreshEngineSoundsVco1SawAtA4) {
    engine.noteOn(69, 100);
    const Stereo out = test::renderSynth(engine, framesIn(1.0));
    lr8::test::writeWav("millie_fresh_a4", out.left, out.right, static_cast<int>(kSampleRate));
    EXPECT_EQ(out.left, out.right);

    // VCO 1 carries its measured tuning error: at A4 it reads -3.2 cents
    // (between the points at notes 67 and 72).
    const double error = -3.128777132647858 + (-3.3064388676947813 + 3.128777132647858) * 0.4;
    // The first 50 ms are skipped to leave out the note's start. The expected error is -3.129 -
    // 0.178 * 0.4 = -3.2 cents, with 0.4 = (69 - 67) / (72 - 67), which puts the pitch near 439.19
    // Hz. The falling crossing lies on the saw's slow ramp, not on its jump.
    const double hz = signal::crossingFrequency(out.left, kSampleRate, framesIn(0.05), signal::Crossing::Falling);
    EXPECT_NEAR(signal::cents(hz, 440.0 * std::exp2(error / 1200.0)), 0.0, 1.0) << hz << " Hz";

    // A falling ramp: most samples step down.
    int falling = 0;
    for (std::size_t i = framesIn(0.05); i < out.left.size(); ++i) {
        falling += out.left[i] < out.left[i - 1];
    }
    // The other 15 percent leaves room for the upward jump once per cycle.
    EXPECT_GT(falling, 0.85 * (out.left.size() - framesIn(0.05)));

    // Silencing VCO 1 silences the engine: nothing else sounds by default.
    Millie quiet;
    quiet.prepare(kSampleRate, wa::kQuantumFrames);
    // The mix knob is silent at its middle, 0.5, not at 0.
    quiet.queueParam("vco1_mix", 0.5);
    quiet.noteOn(69, 100);
    EXPECT_EQ(signal::peak(test::renderSynth(quiet, framesIn(0.2)).left), 0.0f);
}

// Runs each way of using the voices with strong resonance, modulation and delay feedback, where a
// filter or feedback loop would be the first to run away.
TEST_F(MillieEngine, RendersInEveryModeStayFiniteAndBounded) {
    struct Case {
        const char* name;
        std::function<void(Millie&)> setUp;
    };
    const Case cases[] = {
        {"mono", [](Millie&) {}},
        {"unison3",
         [](Millie& e) {
             e.queueParam("uni_voices", 2.0 / 3.0);
             e.queueParam("uni_detune", 1.0);
         }},
        {"poly8",
         [](Millie& e) {
             e.queueParam("poly_mode", 1.0);
             e.queueParam("poly_voices", 1.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Millie e;
        e.prepare(kSampleRate, wa::kQuantumFrames);
        c.setUp(e);
        e.queueParam("vco2_mix", 1.0);
        e.queueParam("vco1_mod", 0.2);
        e.queueParam("vcf_res", 0.8);
        e.queueParam("vcf_moddepth", 1.0);
        e.queueParam("env2_s", 0.3);
        e.queueParam("dly_on", 1.0);
        e.queueParam("dly_fb", 1.0);
        // One block without notes puts the queued settings in place before the keys arrive.
        test::renderSynth(e, wa::kQuantumFrames);
        // Eight keys fill the poly8 pool exactly; in the other two modes they pile up as held
        // notes.
        for (int key : {48, 55, 60, 64, 67, 71, 74, 79}) e.noteOn(key, 120);
        Stereo out = test::renderSynth(e, framesIn(1.5));
        for (int key : {48, 55, 60, 64, 67, 71, 74, 79}) e.noteOff(key);
        const Stereo tail = test::renderSynth(e, framesIn(1.0));
        // The tail is joined on so that the checks also cover the releases and the delay's
        // repeats.
        out.left.insert(out.left.end(), tail.left.begin(), tail.left.end());
        out.right.insert(out.right.end(), tail.right.begin(), tail.right.end());
        lr8::test::writeWav(std::string("millie_") + c.name, out.left, out.right, static_cast<int>(kSampleRate));
        EXPECT_TRUE(signal::allFinite(out.left) && signal::allFinite(out.right));
        // The lower bound keeps a silent render from passing as finite and bounded.
        EXPECT_GT(signal::peak(out.left), 0.01f);
        EXPECT_LE(std::max(signal::peak(out.left), signal::peak(out.right)), 4.0f);
    }
}

// With two entries, 60 takes entry 0 and 62 entry 1. Note 64 finds none free and takes entry 0,
// whose note started first.
TEST_F(MillieEngine, PolyTwoStealsTheOldestNoteAfterReleasingIt) {
    poly(2);
    engine.noteOn(60, 100);
    engine.noteOn(62, 100);
    engine.noteOn(64, 100);
    EXPECT_EQ(keys(), (std::vector<int>{64, 62, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(engine.voice(0)->currentNote(), 64);
    // Stamps count the notes started, so the third note carries 3.
    EXPECT_EQ(engine.allocation(0).startStamp, 3u);

    // The stolen voice was told 60 is up: releasing 64 does not fall back to it.
    engine.noteOff(64);
    // Had the voice still held 60, letting go of 64 would have left its gate open on 60.
    EXPECT_FALSE(engine.voice(0)->gateOn());
    EXPECT_EQ(engine.voice(0)->currentNote(), 64);
}

TEST_F(MillieEngine, PolyReusesTheKeysEntryElseTheOneReleasedLongestAgo) {
    poly(4);
    engine.noteOn(60, 100);
    engine.noteOn(60, 90);  // no note off in between: same entry
    EXPECT_EQ(keys(), (std::vector<int>{60, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(engine.voice(0)->currentVelocity(), 90);

    engine.noteOn(62, 100);  // entry 1
    engine.noteOn(64, 100);  // entry 2
    // Lets the three notes sound, so that the releases below start from audible voices.
    test::renderSynth(engine, framesIn(0.05));
    // The order matters: 62 goes up before 60, so entry 1 has been free longer than entry 0
    // although its index is higher.
    engine.noteOff(62);
    engine.noteOff(60);
    // Entry 3 was never used (release stamp 0), then entry 1 went free before entry 0.
    engine.noteOn(70, 100);
    engine.noteOn(72, 100);
    // Note 70 took the unused entry 3 and 72 took entry 1, while entry 0 is still free with its
    // key cleared.
    EXPECT_EQ(keys(), (std::vector<int>{-1, 72, 64, 70, -1, -1, -1, -1}));
    EXPECT_EQ(engine.voice(1)->currentNote(), 72) << "the release of 62 is cut";
    engine.noteOn(74, 100);
    // Entry 0 was the only free one left, so 74 goes there without stealing a held note.
    EXPECT_EQ(keys(), (std::vector<int>{74, 72, 64, 70, -1, -1, -1, -1}));
    EXPECT_EQ(engine.voice(0)->currentNote(), 74);
    EXPECT_TRUE(engine.voice(0)->gateOn());
}

TEST_F(MillieEngine, PolyEntryStopsRenderingAQuarterSecondAfterItsVoiceWentQuiet) {
    poly(2);
    engine.noteOn(60, 100);
    test::renderSynth(engine, framesIn(0.1));
    engine.noteOff(60);
    // A released note stays active because its tail still has to be rendered.
    EXPECT_TRUE(engine.allocation(0).active);

    int lastLoudBlock = -1, inactiveBlock = -1;
    std::vector<float> left(wa::kQuantumFrames), right(wa::kQuantumFrames);
    // Eight seconds is only a limit, so an entry that stays active fails the assertion below
    // instead of looping forever.
    for (int block = 0; block < framesIn(8.0) / wa::kQuantumFrames && inactiveBlock < 0; ++block) {
        engine.process(left.data(), right.data(), wa::kQuantumFrames);
        if (signal::peak(left) >= 1e-6f) lastLoudBlock = block;
        if (!engine.allocation(0).active) inactiveBlock = block;
    }
    ASSERT_GE(inactiveBlock, 0);
    // Counts the quiet blocks up to and including the one that ended inactive: last loud block 10
    // and inactive block 14 give four, 11 to 14.
    const int quietFrames = (inactiveBlock - lastLoudBlock) * wa::kQuantumFrames;
    EXPECT_GT(quietFrames, framesIn(0.25));
    // The state is read once per block, so the switch may come up to one quantum after the quarter
    // second.
    EXPECT_LE(quietFrames, framesIn(0.25) + wa::kQuantumFrames);

    // An inactive voice is no longer rendered: its state stands still.
    const double level = engine.voice(0)->envelopeLevel(0);
    // A level of 0 would stand still even in a rendered voice, so the comparison below needs a
    // level that could still fall.
    ASSERT_GT(level, 0.0);
    test::renderSynth(engine, framesIn(0.1));
    EXPECT_EQ(engine.voice(0)->envelopeLevel(0), level);
}

// Rebuilds the stack from three separate voices, each tuned, panned and scaled by hand, and
// compares the sum with the engine.
TEST_F(MillieEngine, UnisonStackDetunesAndPansTheFirstVoices) {
    engine.queueParam("uni_voices", 2.0 / 3.0);  // 3
    engine.queueParam("uni_detune", 1.0);
    engine.queueParam("uni_spread", 1.0);
    engine.noteOn(60, 100);
    const Stereo out = test::renderSynth(engine, framesIn(0.2));

    // Voices at -25, 0, +25 cents panned full left, centre, full right.
    const double gain = std::sqrt(2.0 / 3.0);
    const double angles[] = {0.0, std::numbers::pi / 4.0, std::numbers::pi / 2.0};
    const double cents[] = {-25.0, 0.0, 25.0};
    std::vector<float> left(out.left.size(), 0.0f), right(out.right.size(), 0.0f);
    for (int j = 0; j < 3; ++j) {
        // The tune control spans 430 to 450 Hz: +25 cents is 446.40 Hz and gives 0.820, -25 cents
        // is 433.69 Hz and gives 0.185, and no detune gives 0.5.
        const double tuning = (440.0 * std::exp2(cents[j] / 1200.0) - 430.0) / 20.0;
        EXPECT_NEAR(engine.voice(j)->control(kMillieTuneSlot), tuning, 1e-12);
        MillieVoice reference(kSampleRate);
        reference.setControl(kMillieTuneSlot, tuning);
        reference.noteOn(60, 100);
        const std::vector<float> mono = runVoice(reference, static_cast<int>(left.size()));
        for (std::size_t i = 0; i < left.size(); ++i) {
            left[i] += static_cast<float>(std::cos(angles[j]) * gain * mono[i]);
            right[i] += static_cast<float>(std::sin(angles[j]) * gain * mono[i]);
        }
    }
    for (std::size_t i = 0; i < left.size(); ++i) {
        // The products are rounded to float before they are summed here, so a small tolerance
        // replaces exact equality.
        ASSERT_NEAR(out.left[i], left[i], 1e-6f) << i;
        ASSERT_NEAR(out.right[i], right[i], 1e-6f) << i;
    }
    // The fourth voice received the note but was never rendered.
    EXPECT_EQ(engine.voice(3)->currentNote(), 60);
    EXPECT_EQ(engine.voice(3)->envelopeLevel(0), 0.0);
}

TEST_F(MillieEngine, UnisonOffPlaysVoiceZeroOnly) {
    engine.noteOn(57, 100);
    const Stereo out = test::renderSynth(engine, framesIn(0.1));
    MillieVoice reference(kSampleRate);
    reference.noteOn(57, 100);
    // Exact equality: with a single voice neither detune nor a pan gain may alter a sample.
    EXPECT_EQ(out.left, runVoice(reference, framesIn(0.1)));
    for (int j = 1; j < Millie::kVoiceCount; ++j) {
        EXPECT_EQ(engine.voice(j)->currentNote(), 57);
        // The other voices hold the note too, but their envelopes have not moved because nothing
        // rendered them.
        EXPECT_EQ(engine.voice(j)->envelopeLevel(0), 0.0);
    }
}

// Unison writes its detune into each voice's tune control, so both ways out of it must put the
// plain tune value back.
TEST_F(MillieEngine, LeavingUnisonRetunesEveryVoiceBeforeTheNextBlock) {
    for (const char* leave : {"uni_voices", "poly_mode"}) {
        SCOPED_TRACE(leave);
        Millie e;
        e.prepare(kSampleRate, wa::kQuantumFrames);
        e.queueParam("tune", 0.25);
        e.queueParam("uni_voices", 1.0);
        e.queueParam("uni_detune", 1.0);
        test::renderSynth(e, wa::kQuantumFrames);
        // Shows that the detune was in place, without which the check after leaving would prove
        // nothing.
        EXPECT_NE(e.voice(0)->control(kMillieTuneSlot), 0.25);
        e.queueParam(leave, leave == std::string("uni_voices") ? 0.0 : 1.0);
        test::renderSynth(e, wa::kQuantumFrames);
        for (int j = 0; j < Millie::kVoiceCount; ++j) {
            // Covers all voices, including those that the new mode does not render.
            EXPECT_EQ(e.voice(j)->control(kMillieTuneSlot), 0.25) << j;
        }
    }
}

TEST_F(MillieEngine, ChangingThePoolReleasesEveryNote) {
    poly(4);
    test::renderSynth(engine, wa::kQuantumFrames);
    for (int key : {60, 64, 67}) engine.noteOn(key, 100);
    test::renderSynth(engine, framesIn(0.05));
    EXPECT_EQ(keys(), (std::vector<int>{60, 64, 67, -1, -1, -1, -1, -1}));

    engine.queueParam("poly_voices", 2.0 / 3.0);  // 4 -> 6
    test::renderSynth(engine, wa::kQuantumFrames);
    // The keys are still held down, yet the new pool size clears every entry.
    EXPECT_EQ(keys(), std::vector<int>(Millie::kVoiceCount, -1));
    for (int j = 0; j < 3; ++j) EXPECT_FALSE(engine.voice(j)->gateOn()) << j;
}

TEST_F(MillieEngine, SwitchingToPolyReleasesMonoNotesAtTheNextNote) {
    engine.noteOn(60, 100);
    test::renderSynth(engine, wa::kQuantumFrames);
    engine.queueParam("poly_mode", 1.0);
    // In mono the note went to every voice, so voice 1 has its gate open although only voice 0 is
    // heard.
    EXPECT_TRUE(engine.voice(1)->gateOn()) << "the switch itself touches no voice";
    engine.noteOn(64, 100);
    EXPECT_EQ(engine.voice(0)->currentNote(), 64);
    EXPECT_TRUE(engine.voice(0)->gateOn());
    // The first poly note closes the gates left from mono and then opens only the voice it was
    // given.
    EXPECT_FALSE(engine.voice(1)->gateOn());
}

TEST_F(MillieEngine, DelayRunsWithTheTablesSettings) {
    engine.queueParam("dly_on", 1.0);
    engine.queueParam("dly_mix", 1.0);  // wet only, once the dry gain has faded
    engine.noteOn(69, 100);
    const Stereo out = test::renderSynth(engine, framesIn(0.4));
    // Peak of the left channel from the first time up to, but not including, the second.
    const auto peakBetween = [&](double from, double to) {
        return signal::peak(std::vector<float>(out.left.begin() + framesIn(from), out.left.begin() + framesIn(to)));
    };
    // The default time is 250 ms.
    EXPECT_LT(peakBetween(0.1, 0.245), 1e-4f);
    // The note starts at 0, so its echo starts at 0.25 s. The windows end at 0.245 s and begin at
    // 0.27 s to stay clear of that edge, and the quiet one starts at 0.1 s to let the dry sound
    // fade.
    EXPECT_GT(peakBetween(0.27, 0.4), 0.01f);
}

TEST_F(MillieEngine, TempoAndBendReachEveryVoice) {
    engine.queueParam("lfo_sync", 1.0);  // "1/4" by default
    engine.queueParam("bend_range", 1.0);
    engine.setTempo(60.0);
    test::renderSynth(engine, framesIn(0.1));
    // At 60 BPM a quarter note lasts one second, so 0.1 s moves the phase by 0.1.
    EXPECT_NEAR(engine.voice(0)->lfoPhaseNow(), 0.1, 1e-9);
    engine.pitchBend(0);
    for (int j = 0; j < Millie::kVoiceCount; ++j) {
        EXPECT_EQ(engine.voice(j)->bendSemitones(), -48.0) << j;
    }
}

}  // namespace
}  // namespace lr8::synths
