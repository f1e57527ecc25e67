/*
 * Feeds impulses, sines and square waves through an EngineDelay and checks where the echoes land,
 * how loud they are and when the delay falls idle. Each test prepares its delay first and then
 * processes in place, in blocks of at most 128 frames, passing the settings anew with every block.
 * Gains fade rather than jump, so tests that measure levels send their impulse only after
 * thousands of frames. The delay keeps its state between calls, which lets a test warm it up,
 * change the settings and carry on.
 */
#include "synths/dsp/engine_delay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "support/render_rate.h"
#include "support/synth_render.h"
#include "support/wav_writer.h"

namespace lr8::synths {
namespace {

using test::kSampleRate;

using test::Stereo;

// Runs `frames` frames through the delay in 128-frame blocks, with an
// impulse of `height` at frame `impulseAt` (or none when negative).
Stereo run(EngineDelay& delay, const DelaySettings& settings, int frames, int impulseAt = -1, float height = 0.001f) {
    Stereo out{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
    // The impulse goes into both channels at once; any difference between the outputs therefore
    // comes from the delay itself.
    if (impulseAt >= 0) out.left[impulseAt] = out.right[impulseAt] = height;
    for (int start = 0; start < frames; start += 128) {
        const int count = std::min(128, frames - start);
        delay.process(out.left.data() + start, out.right.data() + start, count, settings);
    }
    return out;
}

TEST(EngineDelay, NeverSwitchedOnPassesTheInputUnchanged) {
    EngineDelay delay;
    delay.prepare(kSampleRate);
    std::vector<float> left(4096), right(4096);
    for (int i = 0; i < 4096; ++i) {
        left[i] = static_cast<float>(std::sin(i * 0.01));
        right[i] = static_cast<float>(std::cos(i * 0.023)) * 0.5f;
    }
    const std::vector<float> inLeft = left, inRight = right;
    // In order: on, time in seconds, feedback, stereo, mix. Everything but the switch is set to be
    // audible, so an unchanged signal shows that the switch alone decides.
    const DelaySettings off{false, 0.25, 1.0, 0.5, 1.0};
    for (int start = 0; start < 4096; start += 128) {
        delay.process(left.data() + start, right.data() + start, 128, off);
    }
    EXPECT_EQ(left, inLeft);
    EXPECT_EQ(right, inRight);
    EXPECT_FALSE(delay.active());
}

TEST(EngineDelay, MixSetsDryAndWetGains) {
    struct Case {
        double mix;
        double dry;
        double wet;
    };
    // The gains cross over around the middle: dry is min(1, 2 * (1 - mix)) and wet is min(1, 2 *
    // mix). At 0.25 that gives 1 and 0.5, at 0.75 it gives 0.5 and 1.
    const Case cases[] = {{0.0, 1.0, 0.0}, {0.25, 1.0, 0.5}, {0.5, 1.0, 1.0}, {0.75, 0.5, 1.0}, {1.0, 0.0, 1.0}};
    constexpr int kDelayFrames = 480;  // 10 ms
    constexpr int kImpulseAt = 24000;  // after the gains have settled
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mix);
        EngineDelay delay;
        delay.prepare(kSampleRate);
        const DelaySettings settings{true, kDelayFrames / kSampleRate, 0.0, 0.0, c.mix};
        const Stereo out = run(delay, settings, kImpulseAt + 2 * kDelayFrames, kImpulseAt);
        EXPECT_NEAR(out.left[kImpulseAt] / 0.001, c.dry, 1e-4);
        EXPECT_NEAR(out.right[kImpulseAt] / 0.001, c.dry, 1e-4);
        EXPECT_NEAR(out.left[kImpulseAt + kDelayFrames] / 0.001, c.wet, 1e-4);
        EXPECT_NEAR(out.right[kImpulseAt + kDelayFrames] / 0.001, c.wet, 1e-4);
    }
}

TEST(EngineDelay, TimeKnobSpansTwoMillisecondsToTwoSeconds) {
    EXPECT_NEAR(delayTimeSeconds(0.0), 0.002, 1e-15);
    EXPECT_NEAR(delayTimeSeconds(1.0), 2.0, 1e-12);

    struct Case {
        double knob;
        int echoFrame;
    };
    // At 48 kHz, 0.002 s is 96 frames and 2 s is 96000 frames.
    const Case cases[] = {{0.0, 96}, {1.0, 96000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knob);
        EngineDelay delay;
        delay.prepare(kSampleRate);
        // The longest echo must fit in the line with four frames to spare, so the line needs at
        // least 96004.
        EXPECT_LE(c.echoFrame, delay.lineSize() - 4);
        const DelaySettings settings{true, delayTimeSeconds(c.knob), 0.0, 0.0, 1.0};
        // The impulse comes after the input gain has faded in.
        const int impulseAt = 12000;
        const Stereo out = run(delay, settings, impulseAt + c.echoFrame + 10, impulseAt);
        int loudest = 0;
        for (int i = impulseAt + 1; i < static_cast<int>(out.left.size()); ++i) {
            // The search starts after the impulse, so a remnant of the dry signal cannot win. The
            // strict comparison keeps the earliest of equal peaks.
            if (std::fabs(out.left[i]) > std::fabs(out.left[loudest])) loudest = i;
        }
        EXPECT_EQ(loudest - impulseAt, c.echoFrame);
        EXPECT_NEAR(out.left[loudest] / 0.001, 1.0, 1e-3);
    }
}

TEST(EngineDelay, ATimeThatIsNotANumberKeepsThePreviousTime) {
    const DelaySettings tenMs{true, 0.01, 0.0, 0.0, 1.0};
    DelaySettings broken = tenMs;
    broken.time = std::nan("");
    EngineDelay reference, delay;
    reference.prepare(kSampleRate);
    delay.prepare(kSampleRate);
    const int impulseAt = 12000;
    // Both delays first run one block with a valid time, so that there is a previous time to keep.
    // From then on only the time differs, and the outputs must agree exactly.
    run(reference, tenMs, 128);
    run(delay, tenMs, 128);
    const Stereo expected = run(reference, tenMs, impulseAt + 960, impulseAt);
    const Stereo out = run(delay, broken, impulseAt + 960, impulseAt);
    EXPECT_EQ(out.left, expected.left);
    EXPECT_EQ(out.right, expected.right);
}

TEST(EngineDelay, FullFeedbackStaysBoundedByTheSaturation) {
    EngineDelay delay;
    delay.prepare(kSampleRate);
    const DelaySettings settings{true, 0.01, 1.0, 0.0, 1.0};
    std::vector<float> left(48000), right(48000);
    for (int i = 0; i < static_cast<int>(left.size()); ++i) {
        // The sign flips every 50 frames. The level of 2.0 lies above the 1.5 limit checked below,
        // so input passed straight through would fail.
        left[i] = right[i] = (i / 50) % 2 ? 2.0f : -2.0f;  // loud square wave
    }
    for (int start = 0; start + 128 <= static_cast<int>(left.size()); start += 128) {
        delay.process(left.data() + start, right.data() + start, 128, settings);
    }
    // Mix 1: the dry part has faded out after 10 ms; only the lines remain.
    for (int i = 4800; i < static_cast<int>(left.size()) - 128; ++i) {
        // The check begins at 4800 frames, ten delay times in, and stops at the first sample over
        // the limit instead of reporting thousands.
        ASSERT_LE(std::fabs(left[i]), 1.5f + 1e-6f) << i;
    }
}

TEST(EngineDelay, StereoOneIsPingPong) {
    EngineDelay delay;
    delay.prepare(kSampleRate);
    const DelaySettings settings{true, 0.01, 0.5, 1.0, 1.0};
    const int impulseAt = 12000;
    const Stereo out = run(delay, settings, impulseAt + 3 * 480 + 10, impulseAt, 0.1f);
    // First echo only on the left line, the second crosses to the right.
    EXPECT_GT(std::fabs(out.left[impulseAt + 480]), 0.05f);
    // Exactly zero, not merely small: the right line receives nothing until the first left echo
    // has crossed over.
    EXPECT_EQ(out.right[impulseAt + 480], 0.0f);
    EXPECT_GT(std::fabs(out.right[impulseAt + 960]), 0.01f);
}

TEST(EngineDelay, TailRingsOutAndGoesIdleOnlyAfterALineOfSilence) {
    EngineDelay delay;
    delay.prepare(kSampleRate);
    const int lineSize = delay.lineSize();
    const DelaySettings on{true, 0.1, 0.3, 0.0, 0.5};
    DelaySettings off = on;
    off.on = false;

    // The impulse enters at 11000 and its first echo is due at 15800, so at the switch-off at
    // 12000 it is still inside the line.
    run(delay, on, 12000, 11000, 0.5f);  // an impulse shortly before the switch-off
    ASSERT_TRUE(delay.active());

    // The echoes decay by 0.3 every 100 ms until they fall below 1e-7.
    const int frames = 2 * lineSize + 48000;
    std::vector<float> left(frames, 0.0f), right(frames, 0.0f);
    int lastLoud = -1;
    int idleAt = -1;
    for (int start = 0; start < frames; start += 128) {
        const int count = std::min(128, frames - start);
        delay.process(left.data() + start, right.data() + start, count, off);
        for (int i = start; i < start + count; ++i) {
            if (std::fabs(left[i]) + std::fabs(right[i]) >= 1e-7f) lastLoud = i;
        }
        // This is the start of the first block that ends idle, so the delay went idle no later
        // than idleAt + 128.
        if (!delay.active() && idleAt < 0) idleAt = start;
    }
    test::writeWav("engine_delay_tail.wav", left, right, static_cast<int>(kSampleRate));
    // Counted from the switch-off, the first echo falls at 3800 and the second at 8600. Passing
    // 4800 thus takes feedback that goes on working while the delay is off.
    ASSERT_GT(lastLoud, 4800);  // echoes kept sounding after the switch-off
    ASSERT_GT(idleAt, 0);
    // Together the two bounds pin the moment down to block precision: a full line length must pass
    // after the last loud frame, and the delay may not stay active much longer.
    EXPECT_GT(idleAt + 128, lastLoud + lineSize);
    EXPECT_LT(idleAt, lastLoud + lineSize + 256);
}

}  // namespace
}  // namespace lr8::synths
