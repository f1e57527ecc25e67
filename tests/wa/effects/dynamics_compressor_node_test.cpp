/*
 * Tests the compressor as a node in a rendered graph: channel layout, latency, tail length,
 * parameter ranges and the effect of the threshold. Each test builds a rig around a signal
 * function of channel and frame, chains the compressor into it and renders a number of quanta.
 * Rendering continues where the last call stopped, which the tail test uses to count quanta
 * exactly.
 */
#include "wa/effects/dynamics_compressor_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "wa/signal_graph.h"

namespace lr8::wa {
namespace {

// Creates the compressor but does not connect it, so a test can read its initial state or set
// parameters before calling chain.
struct CompressorRig {
    CompressorRig(int channels, SignalGraph::Signal signal) : rig(channels, std::move(signal)) {
        // The graph's mutex is held just for creating the node and is released when the
        // constructor returns, before a test chains or renders.
        std::lock_guard lock(rig.graph.mutex());
        compressor = rig.graph.createCompressor();
    }
    SignalGraph rig;
    DynamicsCompressorNode* compressor;
};

TEST(DynamicsCompressorNode, MonoInputGivesTwoEqualChannels) {
    CompressorRig r(1, [](int, std::int64_t frame) { return 0.9f * testNoise(frame); });
    r.rig.chain(r.compressor);
    const auto out = r.rig.render(40);
    EXPECT_EQ(r.compressor->output(0).numberOfChannels(), 2);
    EXPECT_EQ(out.left, out.right);
    float peak = 0.0f;
    for (float v : out.left) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.1f);
}

TEST(DynamicsCompressorNode, LatencyIs256FramesBeforeTheFirstQuantumThen288) {
    CompressorRig r(2, [](int, std::int64_t frame) { return frame == 0 ? 0.001f : 0.0f; });
    EXPECT_DOUBLE_EQ(r.compressor->latencyTime(), 256.0 / 48000.0);
    r.rig.chain(r.compressor);
    const auto out = r.rig.render(4);
    EXPECT_DOUBLE_EQ(r.compressor->latencyTime(), 288.0 / 48000.0);
    // The impulse comes out exactly 288 frames late.
    for (int n = 0; n < 4 * kQuantumFrames; ++n) {
        if (n == 288) {
            EXPECT_NE(out.left[n], 0.0f);
        } else {
            ASSERT_EQ(out.left[n], 0.0f) << n;
        }
    }
}

TEST(DynamicsCompressorNode, TailKeepsRenderingForOnePointSixTwoFiveSeconds) {
    CompressorRig r(2, [](int c, std::int64_t frame) { return 0.5f * testNoise(frame, c + 1); });
    EXPECT_EQ(r.compressor->tailTime(), 1.625);
    r.rig.chain(r.compressor);
    r.rig.render(8);
    r.rig.disconnectSource();
    // The sound ended with quantum 7 (frame 1024); the node is processed
    // while a quantum starts at most 288 + 78000 frames (latency + tail)
    // later: through quantum 619, not 620.
    r.rig.render(612);
    // 1.625 s is 78000 frames, so the last allowed start is 1024 + 288 + 78000 = 79312, or 619.6
    // quanta. After 8 + 612 quanta, number 619 was the last to run; the next one must be silent.
    EXPECT_FALSE(r.compressor->output(0).bus().isSilent());
    r.rig.render(1);
    EXPECT_TRUE(r.compressor->output(0).bus().isSilent());
}

TEST(DynamicsCompressorNode, ParametersAreKRateWithTheirDefaults) {
    CompressorRig r(2, [](int, std::int64_t) { return 0.0f; });
    struct Case {
        AudioParam* param;
        float defaultValue, minValue, maxValue;
    };
    const Case kCases[] = {
        {&r.compressor->threshold, -24.0f, -100.0f, 0.0f}, {&r.compressor->knee, 30.0f, 0.0f, 40.0f},
        {&r.compressor->ratio, 12.0f, 1.0f, 20.0f},        {&r.compressor->attack, 0.003f, 0.0f, 1.0f},
        {&r.compressor->release, 0.25f, 0.0f, 1.0f},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(c.param->defaultValue(), c.defaultValue);
        EXPECT_EQ(c.param->minValue(), c.minValue);
        EXPECT_EQ(c.param->maxValue(), c.maxValue);
        EXPECT_EQ(c.param->automationRate(), AutomationRate::KRate);
    }
    EXPECT_EQ(r.compressor->channelCountMode(), ChannelCountMode::ClampedMax);
}

TEST(DynamicsCompressorNode, ThresholdChangeTakesEffect) {
    // Each call builds a fresh rig, so no detector state passes from one threshold to the other,
    // and the noise is the same both times. The peak is taken from frame 25600 of 51200 on, to
    // leave out the time in which the gain settles.
    const auto peakWith = [](float threshold) {
        CompressorRig r(2, [](int, std::int64_t frame) { return 0.5f * testNoise(frame); });
        r.compressor->threshold.setValue(threshold);
        r.rig.chain(r.compressor);
        const auto out = r.rig.render(400);
        float peak = 0.0f;
        for (std::size_t n = out.left.size() / 2; n < out.left.size(); ++n)
            peak = std::max(peak, std::abs(out.left[n]));
        return peak;
    };
    // A lower threshold compresses more, and its larger makeup does not
    // make up for all of it on a loud signal.
    EXPECT_NE(peakWith(-50.0f), peakWith(-10.0f));
}

}  // namespace
}  // namespace lr8::wa
