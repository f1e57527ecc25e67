#include "wa/audio_param.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/wav_writer.h"
#include "wa/audio_graph.h"
#include "wa/graph_test_util.h"

namespace lr8::wa {
namespace {

constexpr double kSampleRate = 48000.0;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A parameter on its own graph; values() renders its final values quantum by
// quantum while the graph clock advances.
struct ParamFixture {
    explicit ParamFixture(AutomationRate rate = AutomationRate::ARate, float defaultValue = 0.0f, float minValue = -10.0f,
                          float maxValue = 10.0f)
        : param(graph, defaultValue, minValue, maxValue, rate) {}

    std::vector<float> values(int quanta) {
        std::vector<float> all;
        float block[kQuantumFrames];
        for (int q = 0; q < quanta; ++q) {
            graph.preRender();
            param.computeValues(block, kQuantumFrames);
            all.insert(all.end(), block, block + kQuantumFrames);
            float left[kQuantumFrames];
            float right[kQuantumFrames];
            graph.pullDestination(left, right);
        }
        return all;
    }
    void skipQuanta(int quanta) { values(quanta); }

    AudioGraph graph{kSampleRate};
    AudioParam param;
};

int quantaFor(double seconds) { return static_cast<int>(std::ceil(seconds * kSampleRate / kQuantumFrames)); }
double timeOf(std::size_t frame) { return static_cast<double>(frame) / kSampleRate; }

TEST(AudioParam, WithoutEventsYieldsTheClampedIntrinsicValue) {
    ParamFixture f(AutomationRate::ARate, 0.5f, 0.0f, 1.0f);
    for (float v : f.values(2)) ASSERT_EQ(v, 0.5f);
    f.param.setValue(7.0f);  // clamped when set
    EXPECT_EQ(f.param.intrinsicValue(), 1.0f);
    for (float v : f.values(2)) ASSERT_EQ(v, 1.0f);
}

TEST(AudioParam, SetValueAtTimeSwitchesAtItsFrame) {
    ParamFixture f;
    f.param.setValueAtTime(1.0f, 0.5);
    const std::vector<float> v = f.values(quantaFor(0.6));
    EXPECT_EQ(v[23999], 0.0f);
    EXPECT_EQ(v[24000], 1.0f);
    EXPECT_EQ(v.back(), 1.0f);
}

TEST(AudioParam, LaterCallWinsForEventsAtTheSameTime) {
    ParamFixture f;
    f.param.setValueAtTime(0.3f, 0.01);
    f.param.setValueAtTime(0.7f, 0.01);
    const std::vector<float> v = f.values(quantaFor(0.02));
    EXPECT_EQ(v[479], 0.0f);
    EXPECT_EQ(v[480], 0.7f);
    EXPECT_EQ(v.back(), 0.7f);
}

TEST(AudioParam, LinearRampMatchesTheClosedFormFrameByFrame) {
    ParamFixture f;
    f.param.setValueAtTime(0.0f, 0.0);
    f.param.linearRampToValueAtTime(1.0f, 1.0);
    const std::vector<float> v = f.values(quantaFor(1.1));
    for (std::size_t n = 0; n < 48000; ++n) ASSERT_NEAR(v[n], timeOf(n), 1e-6) << "frame " << n;
    EXPECT_EQ(v[24000], 0.5f);
    for (std::size_t n = 48000; n < v.size(); ++n) ASSERT_EQ(v[n], 1.0f) << "frame " << n;
    lr8::test::writeWavMono("param_linear_ramp.wav", v, static_cast<int>(kSampleRate));
}

TEST(AudioParam, ExponentialRampMatchesTheClosedFormFrameByFrame) {
    ParamFixture f;
    const double t1 = 0.1, t2 = 0.35;
    const float v1 = 0.01f, v2 = 2.0f;
    f.param.setValueAtTime(v1, t1);
    f.param.exponentialRampToValueAtTime(v2, t2);
    const std::vector<float> v = f.values(quantaFor(0.4));
    for (std::size_t n = 0; n < v.size(); ++n) {
        const double t = timeOf(n);
        double expected = 0.0;
        if (t >= t2) expected = v2;
        else if (t >= t1) expected = v1 * std::pow(static_cast<double>(v2) / v1, (t - t1) / (t2 - t1));
        ASSERT_NEAR(v[n], expected, 2e-6 * std::fabs(expected)) << "frame " << n;
    }
}

TEST(AudioParam, ExponentialRampToZeroIsIgnoredAndFromZeroHolds) {
    ParamFixture f(AutomationRate::ARate, 0.25f);
    f.param.exponentialRampToValueAtTime(0.0f, 0.01);
    for (float v : f.values(quantaFor(0.02))) ASSERT_EQ(v, 0.25f);

    ParamFixture g;
    g.param.setValueAtTime(0.0f, 0.0);
    g.param.exponentialRampToValueAtTime(1.0f, 0.01);
    const std::vector<float> v = g.values(quantaFor(0.02));
    EXPECT_EQ(v[479], 0.0f);
    EXPECT_EQ(v[480], 1.0f);
}

TEST(AudioParam, SetTargetMatchesTheClosedFormAndEndsExactlyOnTarget) {
    ParamFixture f;
    const double start = 0.1, tau = 0.02;
    const float v0 = 1.0f, target = 0.25f;
    f.param.setValueAtTime(v0, 0.0);
    f.param.setTargetAtTime(target, start, tau);
    const std::vector<float> v = f.values(quantaFor(start + 12 * tau));
    // Convergence is checked per quantum: from the first quantum that starts
    // past ten time constants the value is exactly the target.
    std::size_t converged = 0;
    while (timeOf(converged) <= start + 10 * tau) converged += kQuantumFrames;
    for (std::size_t n = 0; n < converged; ++n) {
        const double t = timeOf(n);
        const double expected = t < start ? v0 : target + (v0 - target) * std::exp(-(t - start) / tau);
        // The float recursion's rounding stays below half an ulp per frame
        // over the per-frame coefficient (about 1e-3 here).
        ASSERT_NEAR(v[n], expected, 1e-5) << "frame " << n;
    }
    for (std::size_t n = converged; n < v.size(); ++n) ASSERT_EQ(v[n], target) << "frame " << n;
    lr8::test::writeWavMono("param_set_target.wav", v, static_cast<int>(kSampleRate));
}

TEST(AudioParam, SetTargetStartingBetweenFramesIsExactAtTheNextFrame) {
    ParamFixture f;
    const double start = (1000.0 + 0.3) / kSampleRate, tau = 0.01;
    f.param.setValueAtTime(1.0f, 0.0);
    f.param.setTargetAtTime(0.0f, start, tau);
    const std::vector<float> v = f.values(10);
    EXPECT_EQ(v[1000], 1.0f);
    EXPECT_FLOAT_EQ(v[1001], static_cast<float>(std::exp(-(timeOf(1001) - start) / tau)));
}

TEST(AudioParam, SetTargetWithZeroTimeConstantIsSetValue) {
    ParamFixture f;
    f.param.setTargetAtTime(0.8f, 0.01, 0.0);
    const std::vector<float> v = f.values(quantaFor(0.02));
    EXPECT_EQ(v[479], 0.0f);
    EXPECT_EQ(v[480], 0.8f);
}

TEST(AudioParam, InvalidTimesAndTimeConstantsAreIgnored) {
    ParamFixture f(AutomationRate::ARate, 0.5f);
    f.param.setValueAtTime(1.0f, -1.0);
    f.param.setValueAtTime(1.0f, std::nan(""));
    f.param.linearRampToValueAtTime(1.0f, -0.5);
    f.param.exponentialRampToValueAtTime(1.0f, std::nan(""));
    f.param.setTargetAtTime(1.0f, 0.0, -1.0);
    f.param.setTargetAtTime(1.0f, -1.0, 0.1);
    for (float v : f.values(4)) ASSERT_EQ(v, 0.5f);
    EXPECT_FALSE(f.param.hasSampleAccurateValues());
}

TEST(AudioParam, CancelDuringARampFallsBackToTheLastRemainingEvent) {
    ParamFixture f;
    f.param.setValueAtTime(0.2f, 0.0);
    f.param.linearRampToValueAtTime(1.0f, 1.0);
    const std::vector<float> ramping = f.values(quantaFor(0.5));
    EXPECT_GT(ramping.back(), 0.55f);
    f.param.cancelScheduledValues(0.0);
    for (float v : f.values(4)) ASSERT_EQ(v, 0.2f);
}

TEST(AudioParam, EventsInThePastStartAtTheCurrentQuantum) {
    ParamFixture f;
    f.skipQuanta(10);
    f.param.setValueAtTime(0.6f, 0.001);  // long gone: takes effect now
    const std::vector<float> v = f.values(1);
    EXPECT_EQ(v.front(), 0.6f);
    // Long after its events the parameter holds where automation ended.
    f.param.linearRampToValueAtTime(0.9f, f.graph.currentTime() + 0.01);
    f.skipQuanta(quantaFor(0.5));
    EXPECT_EQ(f.values(1).front(), 0.9f);
    EXPECT_EQ(f.param.intrinsicValue(), 0.9f);
}

TEST(AudioParam, KRateHoldsTheValueAtTheQuantumStart) {
    ParamFixture f(AutomationRate::KRate);
    f.param.setValueAtTime(0.0f, 0.0);
    f.param.linearRampToValueAtTime(1.0f, 0.1);
    const std::vector<float> v = f.values(quantaFor(0.12));
    for (std::size_t n = 0; n < v.size(); ++n) {
        const std::size_t quantumStart = n - n % kQuantumFrames;
        const double expected = std::min(1.0, timeOf(quantumStart) / 0.1);
        ASSERT_NEAR(v[n], expected, 1e-6) << "frame " << n;
    }
}

TEST(AudioParam, KRateSetTargetStepsOncePerQuantum) {
    ParamFixture f(AutomationRate::KRate);
    const double tau = 0.05;
    f.param.setValueAtTime(1.0f, 0.0);
    f.param.setTargetAtTime(0.0f, 0.0, tau);
    const std::vector<float> v = f.values(20);
    const double c = 1.0 - std::exp(-1.0 / (tau * kSampleRate / kQuantumFrames));
    double expected = 1.0;
    for (int q = 1; q < 20; ++q) {
        expected += (0.0 - expected) * c;
        ASSERT_NEAR(v[q * kQuantumFrames], expected, 1e-6) << "quantum " << q;
        ASSERT_EQ(v[q * kQuantumFrames + 127], v[q * kQuantumFrames]);
    }
}

TEST(AudioParam, KRateClampsAnOutOfRangeScheduledValue) {
    ParamFixture f(AutomationRate::KRate, 0.0f, -1.0f, 1.0f);
    f.param.setValueAtTime(5.0f, 0.0);
    f.param.setValueAtTime(-3.0f, 0.01);
    const std::vector<float> v = f.values(quantaFor(0.02));
    EXPECT_EQ(v.front(), 1.0f);
    EXPECT_EQ(v.back(), -1.0f);
}

TEST(AudioParam, HasSampleAccurateValuesFollowsTheTimeline) {
    const double inQuantum = 10.0 / kSampleRate;
    const double later = 1.0;
    struct Case {
        const char* name;
        void (*schedule)(AudioParam&, double, double);
        bool expected;
    } cases[] = {
        {"no events", [](AudioParam&, double, double) {}, false},
        {"set value after this quantum", [](AudioParam& p, double, double l) { p.setValueAtTime(1, l); }, false},
        {"set value in this quantum", [](AudioParam& p, double q, double) { p.setValueAtTime(1, q); }, true},
        {"set target later", [](AudioParam& p, double, double l) { p.setTargetAtTime(1, l, 0.1); }, false},
        {"set target now", [](AudioParam& p, double q, double) { p.setTargetAtTime(1, q, 0.1); }, true},
        {"ramp later", [](AudioParam& p, double, double l) { p.linearRampToValueAtTime(1, l); }, true},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ParamFixture f;
        tc.schedule(f.param, inQuantum, later);
        EXPECT_EQ(f.param.hasSampleAccurateValues(), tc.expected);
    }
}

TEST(AudioParam, NaNPassesAutomationWithoutInputs) {
    ParamFixture f(AutomationRate::ARate, 0.5f);
    f.param.setValueAtTime(kNaN, 0.0);
    for (float v : f.values(1)) ASSERT_TRUE(std::isnan(v));
}

// ---- Audio inputs into a parameter ----

TEST(AudioParam, ConnectedInputIsAddedPerFrameAtARate) {
    ParamFixture f(AutomationRate::ARate, 0.5f);
    ProcessorNode* source = test::addTestSource(f.graph, 1);
    f.graph.connectParam(source, &f.param);
    const std::vector<float> v = f.values(2);
    for (std::size_t n = 0; n < v.size(); ++n)
        ASSERT_FLOAT_EQ(v[n], 0.5f + test::testSample(static_cast<long>(n), 0)) << "frame " << n;
}

TEST(AudioParam, KRateTakesOnlyTheFirstSampleOfItsInput) {
    ParamFixture f(AutomationRate::KRate, 0.5f);
    ProcessorNode* source = test::addTestSource(f.graph, 1);
    f.graph.connectParam(source, &f.param);
    const std::vector<float> v = f.values(2);
    for (std::size_t n = 0; n < v.size(); ++n) {
        const long quantumStart = static_cast<long>(n - n % kQuantumFrames);
        ASSERT_FLOAT_EQ(v[n], 0.5f + test::testSample(quantumStart, 0)) << "frame " << n;
    }
}

TEST(AudioParam, ConnectedSumIsCleanedAndClamped) {
    const struct Case {
        const char* name;
        float sourceValue;
        float expected;
    } cases[] = {
        {"NaN becomes the default", kNaN, 0.25f},
        {"above maximum is clamped", 50.0f, 1.0f},
        {"below minimum is clamped", -50.0f, -1.0f},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ParamFixture f(AutomationRate::ARate, 0.25f, -1.0f, 1.0f);
        const float value = tc.sourceValue;
        ProcessorNode* source = f.graph.createNode<ProcessorNode>(1, [value](float* const* ch, int) {
            for (int i = 0; i < kQuantumFrames; ++i) ch[0][i] = value;
        });
        f.graph.connectParam(source, &f.param);
        for (float v : f.values(1)) ASSERT_EQ(v, tc.expected);
    }
}

TEST(AudioParam, StereoInputIsAddedAsHalfOfEachChannel) {
    ParamFixture f(AutomationRate::ARate, 0.0f);
    ProcessorNode* source = test::addTestSource(f.graph, 2);
    f.graph.connectParam(source, &f.param);
    const std::vector<float> v = f.values(1);
    EXPECT_FLOAT_EQ(v[7], 0.5f * test::testSample(7, 0) + 0.5f * test::testSample(7, 1));
}

}  // namespace
}  // namespace lr8::wa
