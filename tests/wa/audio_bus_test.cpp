/*
 * Pins down how an audio bus mixes, copies and tracks silence. Each channel has a silent flag
 * beside its samples, and the tests look at both, since copying a silent source must leave the
 * destination silent. filledBus() gives the channels different levels, so a swapped or missing
 * channel shows up in the numbers.
 */
#include "wa/audio_bus.h"

#include <gtest/gtest.h>

namespace lr8::wa {
namespace {

// A bus whose channel c holds value (c + 1) * base at every frame.
AudioBus filledBus(int channels, float base) {
    AudioBus bus(channels);
    for (int c = 0; c < channels; ++c) {
        // A new bus starts out silent, and the flag is kept apart from the samples, so filling a
        // channel goes together with this call.
        bus.markNonSilent(c);
        for (int i = 0; i < kQuantumFrames; ++i) bus.channel(c)[i] = base * static_cast<float>(c + 1);
    }
    return bus;
}

TEST(AudioBus, SumFromFollowsTheMixingRules) {
    const struct Case {
        const char* name;
        int destinationChannels;
        int sourceChannels;
        ChannelInterpretation interpretation;
        // Speakers stereo to mono averages the source: 10 + (1 + 2) / 2 = 11.5. Mono to stereo
        // adds the one channel to both sides: 10 + 1 and 20 + 1. With a mono destination the
        // second value is not read.
        float expected[2];  // destination holds 10 * (c + 1) before the sum
    } cases[] = {
        {"same count adds channel by channel", 2, 2, ChannelInterpretation::Speakers, {11, 22}},
        {"speakers mono to stereo", 2, 1, ChannelInterpretation::Speakers, {11, 21}},
        {"speakers stereo to mono", 1, 2, ChannelInterpretation::Speakers, {11.5f, 0}},
        {"discrete mono to stereo leaves the rest", 2, 1, ChannelInterpretation::Discrete, {11, 20}},
        {"discrete stereo to mono drops the right", 1, 2, ChannelInterpretation::Discrete, {11, 0}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        AudioBus destination = filledBus(tc.destinationChannels, 10.0f);
        const AudioBus source = filledBus(tc.sourceChannels, 1.0f);
        destination.sumFrom(source, tc.interpretation);
        for (int c = 0; c < tc.destinationChannels; ++c) {
            EXPECT_EQ(destination.channel(c)[0], tc.expected[c]) << "channel " << c;
            // A late frame is checked as well as frame 0, so a sum that stops early fails.
            EXPECT_EQ(destination.channel(c)[127], tc.expected[c]) << "channel " << c;
        }
    }
}

TEST(AudioBus, SilentChannelsStayCheapAndZero) {
    AudioBus destination(2);
    const AudioBus silent(2);
    destination.sumFrom(silent, ChannelInterpretation::Speakers);
    EXPECT_TRUE(destination.isSilent());

    const AudioBus source = filledBus(2, 3.0f);
    destination.sumFrom(source, ChannelInterpretation::Speakers);
    EXPECT_FALSE(destination.isSilent(0));
    // Source channel 1 holds 3 * 2 = 6, which arrives unchanged when summed onto silence.
    EXPECT_EQ(destination.channel(1)[5], 6.0f);

    destination.zero();
    EXPECT_TRUE(destination.isSilent());
    EXPECT_EQ(destination.channel(0)[5], 0.0f);
    EXPECT_EQ(destination.channel(1)[5], 0.0f);
}

TEST(AudioBus, ChannelCountChangeClearsAndIsLimitedToStereo) {
    AudioBus bus = filledBus(1, 2.0f);
    bus.setNumberOfChannels(1);
    EXPECT_EQ(bus.channel(0)[0], 2.0f);  // same count: untouched
    // A different count discards the samples, so the earlier 2.0 is gone. The request for 6
    // channels below is cut to 2.
    bus.setNumberOfChannels(2);
    EXPECT_TRUE(bus.isSilent());
    EXPECT_EQ(bus.channel(0)[0], 0.0f);
    bus.setNumberOfChannels(6);
    EXPECT_EQ(bus.numberOfChannels(), 2);
}

TEST(AudioBus, CopyWithGain) {
    const AudioBus source = filledBus(2, 2.0f);
    const struct Case {
        float gain;
        float left;
        float right;
    } cases[] = {{1.0f, 2.0f, 4.0f}, {0.0f, 0.0f, 0.0f}, {-0.5f, -1.0f, -2.0f}};
    for (const Case& tc : cases) {
        AudioBus out(2);
        out.copyWithGain(source, tc.gain);
        EXPECT_EQ(out.channel(0)[9], tc.left) << tc.gain;
        EXPECT_EQ(out.channel(1)[9], tc.right) << tc.gain;
    }
    // Starting with sound in the destination shows that a silent source replaces what was there.
    AudioBus out = filledBus(2, 1.0f);
    out.copyWithGain(AudioBus(2), 3.0f);  // silent source: silent result
    EXPECT_TRUE(out.isSilent());
}

TEST(AudioBus, CopyWithSampleAccurateGain) {
    const AudioBus mono = filledBus(1, 2.0f);
    float gains[kQuantumFrames];
    // Each frame gets its own gain, so frame 10 must read 2 * 10 = 20; one gain for the whole
    // block would not pass.
    for (int i = 0; i < kQuantumFrames; ++i) gains[i] = static_cast<float>(i);
    AudioBus out(2);
    out.copyWithSampleAccurateGain(mono, gains, kQuantumFrames);
    // Another channel count: every destination channel reads source channel 0.
    EXPECT_EQ(out.channel(0)[10], 20.0f);
    EXPECT_EQ(out.channel(1)[10], 20.0f);

    AudioBus silentOut = filledBus(1, 1.0f);
    silentOut.copyWithSampleAccurateGain(AudioBus(1), gains, kQuantumFrames);
    EXPECT_TRUE(silentOut.isSilent());
}

TEST(AudioBus, CopyFromItselfIsANoOp) {
    AudioBus bus = filledBus(2, 1.5f);
    // The samples must survive when source and destination are the same bus: channel 1 keeps 2 *
    // 1.5 = 3.
    bus.copyFrom(bus);
    EXPECT_EQ(bus.channel(1)[0], 3.0f);
}

}  // namespace
}  // namespace lr8::wa
