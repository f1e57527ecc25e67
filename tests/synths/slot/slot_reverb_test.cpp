/*
 * Drives a stereo reverb that rewrites its input in place and checks its sizes, decay, mixing,
 * bypass and sleep against computed figures, and one long render against a stored one. Input is
 * seeded noise or a single impulse, so each run hears the same samples and any change in the
 * output comes from the reverb. The order of setup matters: settings given before init are
 * expected to be in force at the first frame, while a mix changed after init glides to its new
 * value over the following blocks. Each test builds its own reverb, so no state passes between
 * them.
 */
#include "synths/slot/slot_reverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "support/signal_checks.h"
#include "support/stored_render.h"
#include "support/synth_render.h"
#include "support/wav_writer.h"

namespace lr8::synths {
namespace {

// At 48 kHz this makes 375 blocks a second, the figure the sleep test counts in.
constexpr int kBlock = 128;

// The same seed gives the same samples, since unsigned arithmetic wraps in a defined way. Left and
// right take different seeds so that the two channels differ.
std::vector<float> noise(int frames, unsigned seed) {
    std::vector<float> samples(frames);
    for (float& s : samples) {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly: 0 gives -1, 8388608 gives 0, and the largest,
        // 16777215, stays just below 1.
        s = static_cast<float>(seed >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
    return samples;
}

// Only whole blocks are processed; a remainder shorter than kBlock would stay dry, so callers pass
// multiples of 128 frames (3 s at 48 kHz is exactly 1125 blocks). The right channel must be at
// least as long as the left.
void processAll(SlotReverb& reverb, std::vector<float>& left, std::vector<float>& right) {
    for (std::size_t at = 0; at + kBlock <= left.size(); at += kBlock) {
        reverb.process(left.data() + at, right.data() + at, kBlock);
    }
}

// Fields not set here keep the defaults of Params.
SlotReverb::Params withMix(float mix, float size = 0.6f, float decay = 0.4f) {
    SlotReverb::Params params;
    params.mix = mix;
    params.size = size;
    params.decay = decay;
    return params;
}

TEST(SlotReverbTest, BufferSizesFollowTheSampleRate) {
    struct Case {
        double rate;
        int diffusers[4];
        int lineBuffer;
        int preDelayBuffer;
    };
    // The pre-delay buffers are 0.2 s of frames plus 4: 9600 + 4 and 8820 + 4.
    const Case cases[] = {
        {48000.0, {228, 172, 611, 446}, 6639, 9604},
        {44100.0, {210, 158, 561, 410}, 6100, 8824},
    };
    for (const Case& c : cases) {
        SlotReverb reverb;
        reverb.init(c.rate);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(reverb.diffuserLength(k), c.diffusers[k]) << c.rate << " " << k;
        EXPECT_EQ(reverb.lineBufferSize(), c.lineBuffer) << c.rate;
        EXPECT_EQ(reverb.preDelayBufferSize(), c.preDelayBuffer) << c.rate;
    }
}

TEST(SlotReverbTest, DecayTimeRunsFromPointThreeToTwentySeconds) {
    struct Case {
        double decay;
        float seconds;
        float tolerance;
    };
    // The middle case pins the curve as exponential: 0.3 * (20 / 0.3)^0.4 is about 1.61 s, where a
    // straight line would give 8.18 s. The last two show that a decay outside 0 to 1 is clamped.
    const Case cases[] = {
        {0.0, 0.3f, 1e-6f}, {0.4, 1.61f, 0.005f}, {1.0, 20.0f, 1e-4f}, {-1.0, 0.3f, 1e-6f}, {2.0, 20.0f, 1e-4f}};
    for (const Case& c : cases) EXPECT_NEAR(reverbDecayTime(c.decay), c.seconds, c.tolerance) << c.decay;
}

TEST(SlotReverbTest, LineGainsLoseSixtyDecibelsInTheDecayTime) {
    for (float decay : {0.0f, 0.4f, 1.0f}) {
        SlotReverb reverb;
        reverb.setTargets(withMix(0.5f, 1.0f, decay));
        reverb.init(48000.0);
        const float t60 = reverbDecayTime(decay);
        for (int j = 0; j < SlotReverb::kLines; ++j) {
            // A signal loses the line's gain once per pass, so the loss per pass times the passes
            // in the decay time must be 60 dB. With a 1.61 s decay, the longest line of 6538.56
            // frames is passed about 11.8 times, at about -5.1 dB each.
            const double trips = t60 * 48000.0 / reverb.lineLength(j);
            EXPECT_NEAR(20.0 * std::log10(reverb.lineGain(j)) * trips, -60.0, 0.01) << decay << " " << j;
        }
        // The longest line plus its modulation fits its buffer.
        EXPECT_NEAR(reverb.lineLength(7), 1.4 * 97.3 * 48.0, 0.01);
        // At 48 kHz this is 6538.56 + 28.8 + 1 = 6568.36 frames, against a buffer of 6639.
        EXPECT_LT(reverb.lineLength(7) + 0.0006f * 48000.0f + 1.0f, reverb.lineBufferSize());
    }
}

TEST(SlotReverbTest, MixZeroPassesTheInputBitForBit) {
    SlotReverb reverb;
    reverb.init(48000.0);
    std::vector<float> left = noise(4096, 1), right = noise(4096, 2);
    // The copies are taken first because process overwrites its input.
    const std::vector<float> dryLeft = left, dryRight = right;
    processAll(reverb, left, right);
    EXPECT_EQ(left, dryLeft);
    EXPECT_EQ(right, dryRight);
}

TEST(SlotReverbTest, MixSetsEqualPowerWetAndDryGains) {
    // The wet path is silent for the first frames (pre-delay), so frame 0 is dry only.
    for (float mix : {1.0f, 0.5f}) {
        SlotReverb reverb;
        reverb.setTargets(withMix(mix));
        reverb.init(48000.0);
        std::vector<float> left(kBlock, 0.0f), right(kBlock, 0.0f);
        left[0] = right[0] = 1.0f;
        reverb.process(left.data(), right.data(), kBlock);
        // The dry gain must already be at its target here, 0 for mix 1 and about 0.707 for mix
        // 0.5; a glide starting at the first block would fail this.
        EXPECT_FLOAT_EQ(left[0], std::sqrt(1.0f - mix)) << mix;
    }
}

TEST(SlotReverbTest, ImpulseGrowsATailThatDecays) {
    SlotReverb reverb;
    // At mix 1 the dry gain is zero, so all the energy measured below is the reverb's own.
    reverb.setTargets(withMix(1.0f));
    reverb.init(48000.0);
    std::vector<float> left(48000 * 3, 0.0f), right(48000 * 3, 0.0f);
    left[0] = right[0] = 1.0f;
    processAll(reverb, left, right);
    test::writeWav("slot_reverb_impulse.wav", left, right, 48000);
    auto energy = [&](int from, int to) {
        double sum = 0.0;
        for (int n = from; n < to; ++n) sum += left[n] * left[n] + right[n] * right[n];
        return sum;
    };
    const double early = energy(0, 24000);
    // This window starts 2 s after the early one. At a 1.61 s decay time the level falls by about
    // 75 dB in between, while the limit below, a thousandth of the energy, asks for only 30 dB.
    const double late = energy(96000, 120000);
    EXPECT_GT(early, 1e-3);
    EXPECT_GT(late, 0.0);
    // About 1.6 s T60: two seconds later the tail is far quieter.
    EXPECT_LT(late, early * 1e-3);
}

// A reverb at mix 0.5 that has played 20 blocks of noise.
SlotReverb reverbAfterNoise(unsigned seed) {
    SlotReverb reverb;
    reverb.setTargets(withMix(0.5f));
    reverb.init(48000.0);
    std::vector<float> left = noise(kBlock * 20, seed), right = noise(kBlock * 20, seed + 1);
    processAll(reverb, left, right);
    return reverb;
}

TEST(SlotReverbTest, SwitchingBackOnStartsWithoutTheOldTail) {
    SlotReverb reverb = reverbAfterNoise(3);

    reverb.setTargets(withMix(0.0f));
    // 100 blocks last about 0.27 s, far less than the 1.61 s decay time, so a tail that was only
    // muted and not cleared would still be there when the mix comes back.
    std::vector<float> silenceL(kBlock * 100, 0.0f), silenceR(kBlock * 100, 0.0f);
    processAll(reverb, silenceL, silenceR);  // the mix glides to zero and bypasses
    EXPECT_EQ(silenceL.back(), 0.0f) << "bypassed by now";

    reverb.setTargets(withMix(0.5f));
    std::vector<float> afterL(kBlock * 10, 0.0f), afterR(kBlock * 10, 0.0f);
    processAll(reverb, afterL, afterR);
    // The input is silent, so any sample other than zero could only come from the noise played
    // before the bypass.
    for (float sample : afterL) ASSERT_EQ(sample, 0.0f);
    for (float sample : afterR) ASSERT_EQ(sample, 0.0f);
}

TEST(SlotReverbTest, FallsAsleepOnlyOnceItsTailIsInaudibleAndWakesWithTheInput) {
    SlotReverb reverb = reverbAfterNoise(5);
    ASSERT_FALSE(reverb.asleep());

    // A stopped instrument whose output is not quite zero.
    const auto nearSilence = [](unsigned seed) {
        std::vector<float> samples = noise(kBlock, seed);
        // This lies around -240 dB, below the level at which the reverb may sleep but not zero, so
        // a test for exact zeros would never let it sleep.
        for (float& s : samples) s *= 1e-12f;
        return samples;
    };
    float lastPeak = 1.0f;
    int silentBlocks = 0;
    // The limit is 20 s of blocks, so a reverb that never sleeps fails the test instead of hanging
    // it.
    for (; !reverb.asleep() && silentBlocks < 375 * 20; ++silentBlocks) {
        std::vector<float> quietL = nearSilence(silentBlocks), quietR = nearSilence(silentBlocks + 1);
        reverb.process(quietL.data(), quietR.data(), kBlock);
        // Reset for each block, so that after the loop it holds the peak of the block in which the
        // reverb fell asleep.
        lastPeak = 0.0f;
        for (std::size_t n = 0; n < quietL.size(); ++n) {
            lastPeak = std::max({lastPeak, std::fabs(quietL[n]), std::fabs(quietR[n])});
        }
    }
    ASSERT_TRUE(reverb.asleep()) << "a 1.6 s tail is long gone after 20 s";
    EXPECT_LT(lastPeak, 1e-9f);
    // Three decay times are about 4.8 s; the bound of 3 s, 1125 blocks, leaves a margin while
    // still catching a reverb that sleeps too early.
    EXPECT_GT(silentBlocks, 375 * 3) << "180 dB down takes three decay times";

    // Asleep, a silent block keeps its dry part and gains nothing.
    std::vector<float> quietL = nearSilence(1), quietR = nearSilence(2);
    const std::vector<float> dry = quietL;
    reverb.process(quietL.data(), quietR.data(), kBlock);
    EXPECT_TRUE(reverb.asleep());
    for (std::size_t n = 0; n < dry.size(); ++n) ASSERT_EQ(quietL[n], dry[n] * std::sqrt(0.5f));

    std::vector<float> againL = noise(kBlock * 20, 7), againR = noise(kBlock * 20, 8);
    const std::vector<float> played = againL;
    processAll(reverb, againL, againR);
    EXPECT_FALSE(reverb.asleep());
    EXPECT_NE(againL, played) << "the wet signal is back";
}

// Plucked noise bursts through every setting the reverb can glide between, in
// blocks of uneven sizes (one frame, longer than the shortest line, ...), with
// a switch to bypass and back and a long silence before a last burst.
struct ReferenceStep {
    double at;  // seconds
    SlotReverb::Params params;
};

test::Stereo renderReferenceScenario() {
    constexpr int kRate = 48000;
    constexpr int kFrames = kRate * 34 / 10;
    // The values fill Params in the order its fields are declared, so reordering those fields
    // would change the scenario and no longer match the stored render.
    const ReferenceStep steps[] = {
        {0.0, {0.5f, 0.6f, 0.4f, 0.6f, 0.1f}}, {0.5, {0.5f, 0.0f, 0.4f, 0.0f, 0.0f}},
        {1.0, {0.5f, 1.0f, 1.0f, 1.0f, 1.0f}}, {1.4, {0.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
        {1.6, {1.0f, 0.3f, 0.0f, 0.6f, 0.1f}},
    };
    const double burstStarts[] = {0.0, 0.25, 0.5, 0.75, 1.0, 1.2, 1.6, 3.1};
    const int blockSizes[] = {128, 128, 1, 37, 128, 300, 1000, 128, 64};

    std::vector<float> left = noise(kFrames, 11), right = noise(kFrames, 12);
    for (int n = 0; n < kFrames; ++n) {
        const double t = static_cast<double>(n) / kRate;
        double envelope = 0.0;
        for (double start : burstStarts) {
            // Bursts last 0.1 s and start at least 0.2 s apart, so no two overlap and assigning is
            // enough. Each falls from 0.5 to about 0.009; between bursts the input is zero.
            if (t >= start && t < start + 0.1) envelope = 0.5 * std::exp(-(t - start) * 40.0);
        }
        left[n] *= static_cast<float>(envelope);
        right[n] *= static_cast<float>(envelope);
    }

    SlotReverb reverb;
    reverb.setTargets(steps[0].params);
    reverb.init(kRate);
    std::size_t nextStep = 1, nextBlock = 0;
    for (int at = 0; at < kFrames;) {
        // A step takes effect at the first block that starts at or after its time, so the block
        // sizes are part of the reference too: the step at 0.5 s, frame 24000, is applied at frame
        // 24690, after the block of 1000 that began at 23690.
        if (nextStep < std::size(steps) && at >= steps[nextStep].at * kRate)
            reverb.setTargets(steps[nextStep++].params);
        // The last block is cut to the frames that remain, so the render ends exactly at kFrames.
        const int frames = std::min(blockSizes[nextBlock++ % std::size(blockSizes)], kFrames - at);
        reverb.process(left.data() + at, right.data() + at, frames);
        at += frames;
    }
    return {left, right};
}

// To store a new reference (only when a change of sound is intended):
//   LR8_WRITE_REFERENCE=1 build/tests/synths_slot_reverb_test
TEST(SlotReverbTest, RenderStaysWithTheStoredReference) {
    const test::Stereo rendered = renderReferenceScenario();
    const std::optional<test::StereoWav> reference =
        test::storedRender("slot_reverb_reference", rendered.left, rendered.right, 48000);
    ASSERT_TRUE(reference.has_value());
    const std::vector<float>* channels[][2] = {{&reference->left, &rendered.left},
                                               {&reference->right, &rendered.right}};
    for (const auto& [expected, actual] : channels) {
        // Below -100 dB against the whole render, and no sample off by more
        // than what a 24-bit output could show.
        float largest = 0.0f;
        for (std::size_t i = 0; i < expected->size(); ++i)
            largest = std::max(largest, std::fabs((*actual)[i] - (*expected)[i]));
        // Without this, a silent reference would match a silent render and prove nothing.
        EXPECT_GT(test::signal::rms(*expected), 0.01) << "the scenario sounds";
        EXPECT_LE(test::signal::relativeDifference(*expected, *actual), test::kLargestStoredDifference);
        // About 2^-24, half a step of a 24-bit sample.
        EXPECT_LE(largest, 6e-8f);
        // Until the long silence lets the reverb fall asleep, sample for sample.
        const std::size_t beforeSilence = 48000 * 25 / 10;
        // The last burst before the silence ends at 1.7 s. The first 2.5 s, 120000 frames, must be
        // equal; after that only the tolerances above apply.
        EXPECT_TRUE(std::equal(expected->begin(), expected->begin() + beforeSilence, actual->begin()));
    }
}

}  // namespace
}  // namespace lr8::synths
