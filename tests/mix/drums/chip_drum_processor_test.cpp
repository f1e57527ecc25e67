/*
 * Plays timed hits through the chip drum processor and compares the output with a bare voice, with
 * a second processor, or with the envelope formula. Hits are pushed first and take effect while
 * quanta render, on the frame their time falls on, so each test pushes before it renders. The
 * processor adds bit depth, a held sample rate, chokes and bounded queues around one voice, which
 * a new hit restarts. The voice tests skip all that and step the voice by hand.
 */
#include "mix/drums/chip_drum_processor.h"
#include "wa/render_quantum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/quantum_render.h"
#include "support/render_rate.h"
#include "support/wav_writer.h"

namespace lr8::mix {
namespace {

using test::kSampleRate;

// Hit times are absolute, so a test that renders in several calls must pass the time where the
// last call ended.
std::vector<float> renderQuanta(ChipDrumProcessor& p, int quanta, double startTime = 0.0) {
    return test::renderQuanta(p, quanta, kSampleRate, startTime);
}

// The amplitude 0.9 is what the peak and fade bounds further down are built on.
ChipDrumHit chipHitAt(double time, int type = 0, double freq = 52.0) {
    ChipDrumHit h;
    h.time = time;
    h.type = static_cast<std::uint8_t>(type);
    h.freq = freq;
    h.amp = 0.9;
    return h;
}

ChipDrumHit chokeAt(double time) {
    ChipDrumHit h;
    h.kind = DrumHitKind::Choke;
    h.time = time;
    return h;
}

// The unquantised voice, sample by sample from the hit.
std::vector<double> rawVoice(const ChipDrumHit& hit, int frames) {
    ChipDrumVoice v(kSampleRate);
    v.start(hit);
    std::vector<double> out;
    // Pads with zeros once the voice has ended, so the result is as long as the render it is
    // compared with.
    for (int i = 0; i < frames; ++i) out.push_back(v.active() ? v.sample() : 0.0);
    return out;
}

TEST(ChipDrumProcessor, QuantisesToTheBitDepth) {
    struct Case {
        double bits;
        double stepsPerUnit;
    };
    // The number of steps per unit is 2 to the power bits - 1. At 4 bits that is 8, so 0.3 becomes
    // round(2.4) / 8 = 0.25.
    for (const Case c : {Case{16, 32768}, Case{4, 8}}) {
        ChipDrumProcessor p(kSampleRate);
        p.setBits(c.bits);
        // At the full rate no value is held over, so each output frame matches one raw sample.
        p.setRate(kSampleRate);
        p.push(chipHitAt(0.0, 1, 190.0));
        const std::vector<float> out = renderQuanta(p, 40);
        const std::vector<double> raw = rawVoice(chipHitAt(0.0, 1, 190.0), static_cast<int>(out.size()));
        bool sounded = false;
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_FLOAT_EQ(out[i], static_cast<float>(std::round(raw[i] * c.stepsPerUnit) / c.stepsPerUnit))
                << "bits " << c.bits << " frame " << i;
            sounded = sounded || out[i] != 0.0f;
        }
        EXPECT_TRUE(sounded);
    }
}

TEST(ChipDrumProcessor, RateIsClampedToOneHertzAndTheSampleRate) {
    struct Case {
        double rate;
        double sameAs;
    };
    for (const Case c : {Case{0.25, 1.0}, Case{-5.0, 1.0}, Case{1e6, kSampleRate}}) {
        ChipDrumProcessor a(kSampleRate), b(kSampleRate);
        a.setRate(c.rate);
        b.setRate(c.sameAs);
        a.push(chipHitAt(0.0));
        b.push(chipHitAt(0.0));
        EXPECT_EQ(renderQuanta(a, 10), renderQuanta(b, 10)) << c.rate;
    }
    // At 1 Hz the first value is held for the whole second.
    ChipDrumProcessor slow(kSampleRate);
    slow.setRate(1.0);
    slow.push(chipHitAt(0.0));
    // 100 quanta are 12800 frames, well inside the 48000 that one value lasts at 1 Hz.
    const std::vector<float> out = renderQuanta(slow, 100);
    for (float v : out) ASSERT_EQ(v, out[0]);
    EXPECT_NE(out[0], 0.0f);
}

TEST(ChipDrumProcessor, ChokeFadesLinearlyOverFiveMilliseconds) {
    ChipDrumProcessor p(kSampleRate);
    p.push(chipHitAt(0.0, 6, 1000.0));  // open hat noise
    // Falls on frame 128, the start of the second quantum, so the first quantum is the unchoked
    // level.
    p.push(chokeAt(wa::kQuantumFrames / kSampleRate));
    const std::vector<float> out = renderQuanta(p, 6);
    test::writeWavMono("mix_chip_drum_choke", out, static_cast<int>(kSampleRate));
    float before = 0.0f;
    for (int i = 0; i < wa::kQuantumFrames; ++i) before = std::max(before, std::fabs(out[i]));
    EXPECT_GT(before, 0.5f);
    const int fadeFrames = 240;  // 5 ms
    for (int i = 0; i < fadeFrames; ++i) {
        // A straight line from 0.9 down to zero: halfway, at frame 120, the limit is 0.45. The
        // small extra term allows for rounding.
        const double bound = 0.9 * (1.0 - static_cast<double>(i) / fadeFrames) + 1e-4;
        ASSERT_LE(std::fabs(out[wa::kQuantumFrames + i]), bound) << i;
    }
    for (size_t i = wa::kQuantumFrames + fadeFrames; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
    EXPECT_FALSE(p.voice().active());
}

TEST(ChipDrumVoice, ClapEnvelopeRestartsEveryTenMillisecondsThenFalls) {
    ChipDrumVoice v(kSampleRate);
    ChipDrumHit hc = chipHitAt(0.0, 4, 1000.0);
    v.start(hc);
    std::vector<double> env;  // the envelope in force at each frame
    for (int i = 0; i < 0.22 * kSampleRate && v.active(); ++i) {
        v.sample();
        env.push_back(v.env());
    }
    // Control steps come every 200 frames (240 Hz): restarts near 10 and 20 ms.
    const auto at = [&](double ms) { return env[static_cast<size_t>(ms * kSampleRate / 1000.0)]; };
    EXPECT_DOUBLE_EQ(at(0.5), 1.0);
    // The probes sit just after control steps: 8.4 ms is frame 403, after the step at 400, and
    // 12.6 ms is frame 604, after the step at 600, the first one past 10 ms. The next pair does
    // the same around 20 ms with the steps at 800 and 1000.
    EXPECT_GT(at(12.6), at(8.4));
    EXPECT_GT(at(20.9), at(16.7));
    // 4.2 ms is slightly over one 200-frame step, so neighbouring probes never read the same step.
    for (double ms = 34.0; ms < 210.0; ms += 4.2) EXPECT_GE(at(ms), at(ms + 4.2)) << ms;
    // A straight fall over 0.22 s in fifteenths: at 100 ms 0.545 x 15 = 8.18, so 8/15. One level
    // of tolerance covers the step timing.
    EXPECT_NEAR(at(100.0), std::round((1.0 - 0.1 / 0.22) * 15.0) / 15.0, 1.0 / 15.0);
    EXPECT_LE(env.size(), static_cast<size_t>(0.22 * kSampleRate + 200));
}

TEST(ChipDrumVoice, BassDrumStartsSevenTimesUpWithTheCurvedEnvelope) {
    ChipDrumVoice v(kSampleRate);
    v.start(chipHitAt(0.0, 0, 52.0));
    EXPECT_DOUBLE_EQ(v.pitch(), 7.0 * 52.0);
    EXPECT_DOUBLE_EQ(v.env(), 1.0);
    for (int i = 0; i < 2400; ++i) v.sample();  // 50 ms, the next control step applies at frame 2400
    // The loop ran frames 0 to 2399; this call runs frame 2400, where the control step updates
    // pitch and envelope.
    v.sample();
    const double t = 2400.0 / kSampleRate;
    EXPECT_NEAR(v.pitch(), (std::exp(-t / 0.035) * 6.0 + 1.0) * 52.0, 1e-9);
    // With t = 0.05 the curve gives about 0.774, times 15 is 11.6, which rounds to 12/15 = 0.8.
    EXPECT_DOUBLE_EQ(v.env(), std::round(std::pow(1.0 - t / 0.28, 1.3) * 15.0) / 15.0);
}

TEST(ChipDrumProcessor, AHitHalfAFrameLateAppliesAtFrameOne) {
    ChipDrumProcessor late(kSampleRate), reference(kSampleRate);
    // A hit never sounds before its time: at frame 0 it is still half a frame away, so it waits
    // for frame 1.
    late.push(chipHitAt(0.5 / kSampleRate));
    reference.push(chipHitAt(1.0 / kSampleRate));
    const std::vector<float> out = renderQuanta(late, 2);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_NE(out[1], 0.0f);
    EXPECT_EQ(out, renderQuanta(reference, 2));
}

TEST(ChipDrumProcessor, NaNTimeIsDueAtOnceAndBlocksNothing) {
    ChipDrumProcessor p(kSampleRate);
    p.push(chipHitAt(std::nan("")));
    const std::vector<float> out = renderQuanta(p, 1);
    EXPECT_NE(out[0], 0.0f);
    // Frame 200 lies in the second quantum. If the NaN hit were stuck at the head of the queue,
    // this one would not be reached.
    p.push(chipHitAt(200 / kSampleRate, 2, 95.0));
    renderQuanta(p, 2, wa::kQuantumFrames / kSampleRate);
    EXPECT_TRUE(p.voice().active());
    ChipDrumProcessor reference(kSampleRate);
    reference.push(chipHitAt(200 / kSampleRate, 2, 95.0));
    renderQuanta(reference, 3);
    // Both have run three quanta in all, so the pitches agree only if the hit landed on the same
    // frame.
    EXPECT_DOUBLE_EQ(p.voice().pitch(), reference.voice().pitch());
}

TEST(ChipDrumProcessor, EveryVoiceTypeSoundsAndEnds) {
    for (int type = 0; type <= 9; ++type) {
        ChipDrumProcessor p(kSampleRate);
        p.push(chipHitAt(0.0, type, 200.0));
        const std::vector<float> out = renderQuanta(p, 480);  // 1.28 s
        float peak = 0.0f;
        for (float v : out) {
            ASSERT_TRUE(std::isfinite(v));
            peak = std::max(peak, std::fabs(v));
        }
        EXPECT_GT(peak, 0.1f) << static_cast<int>(type);
        EXPECT_LE(peak, 1.5f * 0.9f + 1e-4f) << static_cast<int>(type);  // |s| <= 1.5, amp 0.9
        EXPECT_FALSE(p.voice().active()) << static_cast<int>(type);
        EXPECT_EQ(out.back(), 0.0f) << static_cast<int>(type);
    }
}

TEST(ChipDrumProcessor, FullQueuesDropHitsSilently) {
    ChipDrumProcessor p(kSampleRate);
    for (int i = 0; i < 200; ++i) p.push(chipHitAt(0.001 * i));  // 127 fit
    const std::vector<float> out = renderQuanta(p, 60);
    // The hits land every 48 frames up to the 127th, so the voice restarts until ~126 ms.
    ChipDrumProcessor kept(kSampleRate);
    for (int i = 0; i < 127; ++i) kept.push(chipHitAt(0.001 * i));
    // 60 quanta are 7680 frames, room for 160 hits at 48 frames apart. Had any hit past the 127th
    // been kept, it would restart the voice and the outputs would differ.
    EXPECT_EQ(out, renderQuanta(kept, 60));

    ChipDrumProcessor future(kSampleRate);
    for (int i = 0; i < 127; ++i) future.push(chipHitAt(100.0 + i));
    // Rendering moves the pushed hits to the pending list, where they stay because they are due at
    // 100 s or later.
    renderQuanta(future, 1);
    EXPECT_EQ(future.pendingCount(), 127);
    // One of the ten takes the last free place and the other nine are dropped.
    for (int i = 0; i < 10; ++i) future.push(chipHitAt(50.0));
    renderQuanta(future, 1);
    EXPECT_EQ(future.pendingCount(), 128);  // pending holds at most 128
}

// The lane settings reach the voice unbounded: a NaN or infinite pitch and an
// infinite noise rate must neither hang the renderer nor give NaN samples.
TEST(ChipDrumProcessor, UnboundedSettingsStayFiniteAndReturn) {
    struct Case {
        int type;
        double freq;
        double tone;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case c : {Case{0, std::nan(""), 1.0}, Case{2, inf, 1.0}, Case{4, 1000.0, inf}, Case{8, 2600.0, 1e300}}) {
        ChipDrumProcessor p(kSampleRate);
        ChipDrumHit h = chipHitAt(0.0, c.type, c.freq);
        h.tone = c.tone;
        p.push(h);
        for (float v : renderQuanta(p, 20)) ASSERT_TRUE(std::isfinite(v)) << static_cast<int>(c.type);
    }
}

}  // namespace
}  // namespace lr8::mix
