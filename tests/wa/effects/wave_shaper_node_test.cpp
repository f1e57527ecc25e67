/*
 * Renders noise through a wave shaper in a small graph and compares the output with the input, a
 * constant or a second node; the reported latency and tail are checked directly. Each test builds
 * its own rig, and the ones that render chain the shaper into the graph first. Settings persist on
 * the node between steps, so the order of curve changes, mode changes and renders is part of what
 * is tested.
 */
#include "wa/effects/wave_shaper_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

#include "wa/signal_graph.h"

namespace lr8::wa {
namespace {

float noiseSignal(int channel, std::int64_t frame) { return 0.8f * testNoise(frame, channel + 3); }

// The node is created with the graph's mutex held, and shaper is a plain pointer that the rig
// never deletes.
struct ShaperRig {
    explicit ShaperRig(int channels = 1) : rig(channels, noiseSignal) {
        std::lock_guard lock(rig.graph.mutex());
        shaper = rig.graph.createNode<WaveShaperNode>();
    }
    SignalGraph rig;
    WaveShaperNode* shaper;
};

std::vector<float> softCurve() {
    std::vector<float> curve(1025);
    // With 1025 points, index 512 lands exactly on input 0 (2 * 512 / 1024 - 1), so silence maps
    // to silence; the ends are tanh(-3) and tanh(3).
    for (std::size_t i = 0; i < curve.size(); ++i) curve[i] = std::tanh(3.0f * (2.0f * i / 1024.0f - 1.0f));
    return curve;
}

TEST(WaveShaperNode, WithoutACurveItPassesItsInputUnchanged) {
    ShaperRig r;
    r.shaper->setOversample(kOverSample4x);
    r.rig.chain(r.shaper);
    const auto out = r.rig.render(3);
    for (int n = 0; n < 3 * kQuantumFrames; ++n) ASSERT_EQ(out.left[n], noiseSignal(0, n)) << n;
}

TEST(WaveShaperNode, ReportsTheLatencyOfEachOversamplingMode) {
    ShaperRig r;
    struct Case {
        int mode;
        double latency;
    };
    // The mode without oversampling comes last, so its 0 must replace an earlier nonzero latency.
    // 192 frames at 48 kHz are 4 ms.
    constexpr Case kCases[] = {
        {kOverSample2x, 128.0 / 48000.0}, {kOverSample4x, 192.0 / 48000.0}, {kOverSampleNone, 0.0}};
    EXPECT_EQ(r.shaper->latencyTime(), 0.0);
    for (const Case& c : kCases) {
        r.shaper->setOversample(c.mode);
        EXPECT_DOUBLE_EQ(r.shaper->latencyTime(), c.latency) << c.mode;
        EXPECT_EQ(r.shaper->oversample(), c.mode);
    }
}

TEST(WaveShaperNode, TailIsInfiniteOnlyWhenTheCurveMapsZeroAwayFromZero) {
    ShaperRig r;
    EXPECT_EQ(r.shaper->tailTime(), 0.0);
    r.shaper->setCurve({-1.0f, 0.0f, 1.0f});
    EXPECT_EQ(r.shaper->tailTime(), 0.0);
    r.shaper->setCurve({-1.0f, 0.5f, 1.0f});
    EXPECT_TRUE(std::isinf(r.shaper->tailTime()));
    // An even-length curve reads 0 between its two middle points.
    r.shaper->setCurve({-1.0f, -0.25f, 0.25f, 1.0f});
    EXPECT_EQ(r.shaper->tailTime(), 0.0);
    r.shaper->setCurve({});
    EXPECT_EQ(r.shaper->tailTime(), 0.0);

    // A node with an infinite tail keeps rendering its offset after the input stops.
    r.shaper->setCurve({0.5f, 0.5f});
    r.rig.chain(r.shaper);
    r.rig.render(2);
    r.rig.disconnectSource();
    const auto out = r.rig.render(400);
    EXPECT_EQ(out.left.back(), 0.5f);
}

// Going to no oversampling and back starts the filters from silence: the
// output equals that of a node that never oversampled before.
TEST(WaveShaperNode, SwitchingOversamplingOffAndOnRestartsFromSilence) {
    ShaperRig used, fresh;
    for (ShaperRig* r : {&used, &fresh}) {
        r->shaper->setCurve(softCurve());
        r->rig.chain(r->shaper);
    }
    used.shaper->setOversample(kOverSample2x);
    used.rig.render(4);
    // The noise depends on the frame number, so both graphs must have advanced equally before
    // their outputs can be compared.
    fresh.rig.render(4);
    used.shaper->setOversample(kOverSampleNone);
    used.shaper->setOversample(kOverSample2x);
    fresh.shaper->setOversample(kOverSample2x);
    const auto a = used.rig.render(4);
    const auto b = fresh.rig.render(4);
    EXPECT_EQ(a.left, b.left);
}

TEST(WaveShaperNode, ShapesEachChannelOfAStereoInput) {
    ShaperRig r(2);
    r.shaper->setCurve({-1.0f, 0.0f, 1.0f});
    r.shaper->setCurve(r.shaper->curve());  // its own curve: kept as is
    r.rig.chain(r.shaper);
    const auto out = r.rig.render(2);
    EXPECT_EQ(r.shaper->kernelCount(), 2);
    for (int n = 0; n < 2 * kQuantumFrames; ++n) {
        ASSERT_NEAR(out.left[n], noiseSignal(0, n), 1e-6f) << n;
        ASSERT_NEAR(out.right[n], noiseSignal(1, n), 1e-6f) << n;
    }
}

}  // namespace
}  // namespace lr8::wa
