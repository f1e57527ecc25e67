/*
 * Drives an FmDrumProcessor directly, with no audio graph around it. Hits go into a queue through
 * push and take effect only while quanta are rendered, so the tests push first, render, then
 * inspect the voices or the samples. State carries over between render calls on the same
 * processor. Most processors here share a constant random source, which lets two of them be
 * compared sample for sample.
 */
#include "mix/drums/fm_drum_processor.h"
#include "wa/render_quantum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/quantum_render.h"
#include "support/render_rate.h"
#include "support/signal_checks.h"
#include "support/wav_writer.h"

namespace lr8::mix {
namespace {

using test::kSampleRate;

// startTime is the clock time of the first quantum. A test that renders on in a second call passes
// the time already rendered, or later hits would fall due at the wrong frame.
std::vector<float> renderQuanta(FmDrumProcessor& p, int quanta, double startTime = 0.0) {
    return test::renderQuanta(p, quanta, kSampleRate, startTime);
}

double fixedRandom() { return 0.25; }

// A plain hit: BD-like settings with a steady pitch.
FmDrumParams plainParams() {
    FmDrumParams p;
    p.freq = 110.0;
    p.fmIndex = 2.0;
    p.fmDec = 0.1;
    p.noise = 0.2;
    p.ampDecay = 0.5;
    return p;
}

// The kind stays at its default, which starts a voice; the choke test sets it explicitly.
FmDrumHit hitAt(double time, const FmDrumParams& params = plainParams()) {
    FmDrumHit h;
    h.time = time;
    h.params = params;
    return h;
}

using test::signal::rms;

TEST(FmDrumProcessor, HitsStartOnTheNearestFrameHalvesUp) {
    struct Case {
        double offsetFrames;  // hit time relative to the quantum's start
        int expectedFrame;
    };
    // A late hit (-300) starts at frame 0. 127.6 rounds to 128, the first frame of the second
    // quantum, so it has to wait for that quantum; three are rendered so that it sounds.
    const Case cases[] = {{0.4, 0}, {1.5, 2}, {-300.0, 0}, {2.49, 2}, {127.6, 128}};
    const double now = 0.0;  // keeps offset / rate x rate exact
    for (const Case& c : cases) {
        FmDrumProcessor shifted(kSampleRate, fixedRandom);
        FmDrumProcessor reference(kSampleRate, fixedRandom);
        shifted.push(hitAt(now + c.offsetFrames / kSampleRate));
        reference.push(hitAt(now + c.expectedFrame / kSampleRate));
        EXPECT_EQ(renderQuanta(shifted, 3, now), renderQuanta(reference, 3, now)) << c.offsetFrames;
    }
}

TEST(FmDrumProcessor, RendersAFiniteDecayingHit) {
    FmDrumProcessor p(kSampleRate, fixedRandom);
    p.push(hitAt(0.0));
    const std::vector<float> out = renderQuanta(p, 375);  // one second
    test::writeWavMono("mix_fm_drum_plain", out, static_cast<int>(kSampleRate));
    float peak = 0.0f;
    for (float v : out) {
        ASSERT_TRUE(std::isfinite(v));
        peak = std::max(peak, std::fabs(v));
    }
    EXPECT_GT(peak, 0.1f);
    EXPECT_LT(peak, 2.0f);
    EXPECT_GT(rms(out, 0, 4800), 20.0 * rms(out, 43200, 48000));
}

// The second hit takes voice 1 and releases voice 0. After one quantum the level is
// 1000^(-128/192) = 0.01, that is 40 dB down.
TEST(FmDrumProcessor, SameTimeHitsFadeTheFirstOverFourMilliseconds) {
    FmDrumProcessor p(kSampleRate, fixedRandom);
    p.push(hitAt(0.0));
    p.push(hitAt(0.0));
    renderQuanta(p, 1);
    EXPECT_TRUE(p.voice(0).releasing());
    EXPECT_FALSE(p.voice(1).releasing());
    // 60 dB over 4 ms (192 frames), applied once per rendered frame.
    EXPECT_NEAR(p.voice(0).level(), std::pow(1000.0, -128.0 / 192.0), 1e-4);
    renderQuanta(p, 2, wa::kQuantumFrames / kSampleRate);  // 80 dB down after 256 frames
    EXPECT_FALSE(p.voice(0).active());
    EXPECT_TRUE(p.voice(1).active());
}

TEST(FmDrumProcessor, AFifthHitStealsTheQuietestVoice) {
    FmDrumProcessor p(kSampleRate, fixedRandom);
    // v0 and v1; v0 fades out. Then v0 again, v2, v3: v1 faded first.
    for (int frame : {0, 10, 400, 410, 420}) p.push(hitAt(frame / kSampleRate));
    // After 512 frames v1 has faded for 112 frames (35 dB) and v0 for 102 (32 dB), so v1 is the
    // quietest although v0 began sounding earlier.
    renderQuanta(p, 4);
    for (int v = 0; v < 4; ++v) ASSERT_TRUE(p.voice(v).active()) << v;
    ASSERT_TRUE(p.voice(1).releasing());
    ASSERT_LT(p.voice(1).level(), p.voice(0).level());

    p.push(hitAt(4 * wa::kQuantumFrames / kSampleRate));
    renderQuanta(p, 1, 4 * wa::kQuantumFrames / kSampleRate);
    EXPECT_FALSE(p.voice(1).releasing());
    // level() is the release fade alone: it is still exactly 1 after a quantum of the decaying
    // hit.
    EXPECT_EQ(p.voice(1).level(), 1.0);
    EXPECT_TRUE(p.voice(0).releasing());
}

TEST(FmDrumProcessor, ChokeFadesEveryVoiceOverEightMilliseconds) {
    FmDrumProcessor p(kSampleRate, fixedRandom);
    p.push(hitAt(0.0));
    FmDrumHit choke;
    choke.kind = DrumHitKind::Choke;
    choke.time = 0.0;
    // The choke has the same time as the hit, so it finds a voice to fade only because equal times
    // are handled in push order.
    p.push(choke);
    renderQuanta(p, 1);
    EXPECT_NEAR(p.voice(0).level(), std::pow(1000.0, -128.0 / 384.0), 1e-4);
    renderQuanta(p, 4, wa::kQuantumFrames / kSampleRate);  // 80 dB down after 512 frames
    EXPECT_FALSE(p.voice(0).active());
}

// Zero crossings per second of the steady part of a sine-like output.
double measuredFrequency(const std::vector<float>& x, int from, int to) {
    // A cycle crosses zero twice. Over 24000 frames (0.5 s) one crossing more or less shifts the
    // result by 1 Hz, which the callers' tolerance of 1.5 has to cover.
    int crossings = 0;
    for (int i = from + 1; i < to; ++i) crossings += (x[i - 1] < 0.0f) != (x[i] < 0.0f);
    return crossings / 2.0 / ((to - from) / kSampleRate);
}

TEST(FmDrumProcessor, PitchSweepStartsPEnvSemitonesUp) {
    FmDrumParams p;  // a pure carrier: no index, noise or drive
    p.freq = 48.0;
    p.pEnv = 34.0;
    p.pTime = 1000.0;  // holds the start pitch
    p.lowCut = 10.0;
    p.ampDecay = 5.0;
    FmDrumProcessor held(kSampleRate, fixedRandom);
    held.push(hitAt(0.0, p));
    const std::vector<float> start = renderQuanta(held, 375);
    // 34 semitones are a factor of 2^(34/12) = 7.13, so 48 Hz starts at about 342 Hz.
    EXPECT_NEAR(measuredFrequency(start, 4800, 48000), 48.0 * std::pow(2.0, 34.0 / 12.0), 1.5);

    p.pTime = 0.04;  // the bass drum's sweep settles at freq
    FmDrumProcessor swept(kSampleRate, fixedRandom);
    swept.push(hitAt(0.0, p));
    const std::vector<float> settled = renderQuanta(swept, 375);
    // Measuring begins at 0.5 s, more than twelve times pTime, when the sweep has died away.
    EXPECT_NEAR(measuredFrequency(settled, 24000, 48000), 48.0, 1.5);
}

TEST(FmDrumProcessor, ClapBurstsAttackElevenMillisecondsApart) {
    FmDrumParams p;  // noise only: freq 0 keeps the tone at sin(0)
    p.freq = 0.0;
    p.noise = 1.0;
    p.noiseFreq = 1500.0;
    p.noiseQ = 0.8;
    p.noiseDecay = 0.2;
    p.noiseLevel = 1.0;
    p.ampDecay = 0.2;
    p.bursts = 3;
    p.burstGap = 0.011;
    FmDrumProcessor proc(kSampleRate, fixedRandom);
    proc.push(hitAt(0.0, p));
    const std::vector<float> out = renderQuanta(proc, 40);
    test::writeWavMono("mix_fm_drum_clap", out, static_cast<int>(kSampleRate));
    const int gap = 528;  // 11 ms
    // The windows lie 440 frames apart, about 61 dB of burst decay, and the later one ends 8
    // frames before the next burst at 528.
    for (int k = 0; k < 3; ++k) {
        const double attack = rms(out, k * gap + 20, k * gap + 80);
        const double tail = rms(out, k * gap + 460, k * gap + 520);  // 60 dB per 9 ms
        EXPECT_GT(attack, 30.0 * tail) << "burst " << k;
    }
    // After the bursts the noise envelope starts at full level.
    EXPECT_GT(rms(out, 3 * gap + 20, 3 * gap + 80), 0.5 * rms(out, 20, 80));
}

// Both algorithms must give identical samples while warp is left at its default, so algo 3 may
// differ from algo 1 only through warp.
TEST(FmDrumProcessor, CrushWithoutWarpNeitherHoldsNorQuantises) {
    FmDrumParams p = plainParams();
    FmDrumProcessor crush(kSampleRate, fixedRandom);
    p.algo = 3;
    crush.push(hitAt(0.0, p));
    FmDrumProcessor clang(kSampleRate, fixedRandom);
    p.algo = 1;
    clang.push(hitAt(0.0, p));
    EXPECT_EQ(renderQuanta(crush, 20), renderQuanta(clang, 20));
}

TEST(FmDrumProcessor, FullQueuesDropHitsAndCountThem) {
    FmDrumProcessor p(kSampleRate, fixedRandom);
    // These times lie far ahead of the rendered quantum, so no hit falls due and the counts show
    // the queues alone.
    for (int i = 0; i < 300; ++i) p.push(hitAt(100.0 + i));
    renderQuanta(p, 1);
    EXPECT_EQ(p.pendingCount(), 255);  // the ring holds at most 255
    EXPECT_EQ(p.takeDroppedHits(), 45u);
    for (int i = 0; i < 10; ++i) p.push(hitAt(50.0));
    renderQuanta(p, 1);
    EXPECT_EQ(p.pendingCount(), 256);  // pending holds at most 256
    // One pending place was free, so one of the ten hits fits and nine are dropped. The result is
    // 9 and not 54 because taking the count also resets it.
    EXPECT_EQ(p.takeDroppedHits(), 9u);
}

TEST(FmDrumProcessor, AnEmptyRandomSourceFallsBackToItsOwn) {
    FmDrumProcessor p(kSampleRate, FmDrumProcessor::RandomSource{});
    p.push(hitAt(0.0));
    std::vector<float> out;
    EXPECT_NO_THROW(out = renderQuanta(p, 10));
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    // Not throwing would also hold for a hit that was lost; the peak shows that it sounded.
    EXPECT_GT(peak, 0.01f);
}

TEST(FmDrumProcessor, NaNTimeIsDueAtOnceAndBlocksNothing) {
    FmDrumProcessor p(kSampleRate, fixedRandom);
    p.push(hitAt(std::nan("")));
    p.push(hitAt(10 / kSampleRate));
    renderQuanta(p, 1);
    EXPECT_EQ(p.pendingCount(), 0);
    // Voice 1 is active only if the NaN hit took voice 0 first. NaN compares false with
    // everything, so a plain due-time test could leave that hit waiting at the head of the queue.
    EXPECT_TRUE(p.voice(1).active());
}

}  // namespace
}  // namespace lr8::mix
