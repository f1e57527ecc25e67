#include "wa/audio_param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "support/render_rate.h"
#include "support/wav_writer.h"
#include "wa/audio_graph.h"
#include "wa/graph_test_util.h"

namespace lr8::wa {
namespace {

using test::kSampleRate;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A parameter on its own graph; values() renders its final values quantum by
// quantum while the graph clock advances.
struct ParamFixture {
    explicit ParamFixture(AutomationRate rate = AutomationRate::ARate, float defaultValue = 0.0f,
                          float minValue = -10.0f, float maxValue = 10.0f)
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

// Events that hold the old value up to their frame and switch there: every
// frame before holds 0 (the default), the frame at ceil(time * sr) on holds
// the new value.
TEST(AudioParam, StepEventsSwitchAtTheirFrame) {
    const struct Case {
        const char* name;
        void (*schedule)(AudioParam&);
        std::size_t frame;
        float after;
    } cases[] = {
        {"setValueAtTime at 0.5 s", [](AudioParam& p) { p.setValueAtTime(1.0f, 0.5); }, 24000, 1.0f},
        {"two at the same time: the later call wins",
         [](AudioParam& p) {
             p.setValueAtTime(0.3f, 0.01);
             p.setValueAtTime(0.7f, 0.01);
         },
         480, 0.7f},
        {"setTarget with time constant 0", [](AudioParam& p) { p.setTargetAtTime(0.8f, 0.01, 0.0); }, 480, 0.8f},
        {"exponential ramp from 0 holds 0, then ends on its value",
         [](AudioParam& p) {
             p.setValueAtTime(0.0f, 0.0);
             p.exponentialRampToValueAtTime(1.0f, 0.01);
         },
         480, 1.0f},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ParamFixture f;
        tc.schedule(f.param);
        const std::vector<float> v = f.values(static_cast<int>(tc.frame / kQuantumFrames) + 3);
        for (std::size_t n = 0; n < v.size(); ++n) ASSERT_EQ(v[n], n < tc.frame ? 0.0f : tc.after) << "frame " << n;
    }
}

TEST(AudioParam, LinearRampMatchesTheClosedFormFrameByFrame) {
    ParamFixture f;
    f.param.setValueAtTime(0.0f, 0.0);
    f.param.linearRampToValueAtTime(1.0f, 1.0);
    const std::vector<float> v = f.values(quantaFor(1.1));
    for (std::size_t n = 0; n < 48000; ++n) ASSERT_NEAR(v[n], timeOf(n), 1e-6) << "frame " << n;
    EXPECT_EQ(v[24000], 0.5f);
    for (std::size_t n = 48000; n < v.size(); ++n) ASSERT_EQ(v[n], 1.0f) << "frame " << n;
    lr8::test::writeWavMono("param_linear_ramp", v, static_cast<int>(kSampleRate));
}

// A ramp so slow that its float value holds for hundreds of frames: each
// frame still rounds the exact line to the nearest float, also where the
// value steps in the middle of a quantum.
TEST(AudioParam, SlowLinearRampStepsWithinQuanta) {
    ParamFixture f;
    const float v0 = 1.0f;
    const float v1 = 1.0f + 8.0f * std::numeric_limits<float>::epsilon();
    f.param.setValueAtTime(v0, 0.0);
    f.param.linearRampToValueAtTime(v1, 0.1);
    const std::vector<float> v = f.values(quantaFor(0.1));
    const double halfUlp = 0.5 * std::numeric_limits<float>::epsilon();
    for (std::size_t n = 0; n < 4800; ++n) {
        const double exact = v0 + (static_cast<double>(v1) - v0) * timeOf(n) / 0.1;
        ASSERT_LE(std::fabs(v[n] - exact), halfUlp + 1e-12) << "frame " << n;
    }
}

// The closed forms between a setValueAtTime(v0, t0) and a ramp to
// (v1, t1): the default value before t0, the ramp's own formula from t0, v1
// from t1 on. Event times between frames and mid-quantum starts included.
TEST(AudioParam, RampsMatchTheClosedFormFrameByFrame) {
    const struct Case {
        const char* name;
        bool exponential;
        float v0;
        double t0;
        float v1;
        double t1;
    } cases[] = {
        {"linear falling, events between frames", false, 2.0f, 100.3 / kSampleRate, -1.5f, 7000.7 / kSampleRate},
        {"linear from mid-quantum", false, 0.25f, 1000.0 / kSampleRate, 0.75f, 0.05},
        {"exponential rising", true, 0.01f, 0.1, 2.0f, 0.35},
        {"exponential falling, events between frames", true, 1.0f, 333.3 / kSampleRate, 0.001f, 9876.5 / kSampleRate},
        {"exponential negative", true, -0.5f, 0.02, -4.0f, 0.06},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ParamFixture f;
        f.param.setValueAtTime(tc.v0, tc.t0);
        if (tc.exponential) {
            f.param.exponentialRampToValueAtTime(tc.v1, tc.t1);
        } else {
            f.param.linearRampToValueAtTime(tc.v1, tc.t1);
        }
        const std::vector<float> v = f.values(quantaFor(tc.t1) + 2);
        const double v0 = tc.v0, v1 = tc.v1;
        for (std::size_t n = 0; n < v.size(); ++n) {
            const double t = timeOf(n);
            const double x = (t - tc.t0) / (tc.t1 - tc.t0);
            double expected = 0.0;
            if (t >= tc.t1)
                expected = v1;
            else if (t >= tc.t0)
                expected = tc.exponential ? v0 * std::pow(v1 / v0, x) : v0 + (v1 - v0) * x;
            // Float rounding of a value computed in double.
            const double tolerance = tc.exponential ? 2e-6 * std::fabs(expected) : 1e-6 * std::max(std::fabs(v0), 1.0);
            ASSERT_NEAR(v[n], expected, tolerance) << "frame " << n;
        }
    }
}

TEST(AudioParam, ExponentialRampToZeroIsIgnored) {
    ParamFixture f(AutomationRate::ARate, 0.25f);
    f.param.exponentialRampToValueAtTime(0.0f, 0.01);
    for (float v : f.values(quantaFor(0.02))) ASSERT_EQ(v, 0.25f);
}

// setTargetAtTime(target, start, tau) after setValueAtTime(v0, 0) follows the
// closed form target + (v0 - target) * e^-((t - start) / tau) until it
// has converged, and is exactly the target from then on.
TEST(AudioParam, SetTargetMatchesTheClosedFormAndEndsExactlyOnTarget) {
    const struct Case {
        const char* name;
        float v0;
        float target;
        double start;
        double tau;
    } cases[] = {
        {"falling", 1.0f, 0.25f, 0.1, 0.02},
        {"rising from zero, start between frames", 0.0f, 1.0f, 1000.3 / kSampleRate, 0.004},
        {"through zero from mid-quantum", 0.5f, -2.0f, 0.013, 0.01},
        {"to zero", 0.8f, 0.0f, 0.0, 0.005},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ParamFixture f;
        f.param.setValueAtTime(tc.v0, 0.0);
        f.param.setTargetAtTime(tc.target, tc.start, tc.tau);
        const std::vector<float> v = f.values(quantaFor(tc.start + 12 * tc.tau));
        const double v0 = tc.v0, target = tc.target, span = std::fabs(v0 - target);
        // The float recursion's rounding stays far below this over the
        // frame counts here.
        const double tolerance = 1e-5 * std::max(span, 1.0);
        // Convergence is tested per quantum: the value snaps to the target
        // once within e^-10 (of the span, or relative to the value), at the
        // latest from the first quantum that starts past ten time constants.
        std::size_t latest = 0;
        while (timeOf(latest) <= tc.start + 10 * tc.tau) latest += kQuantumFrames;
        std::size_t snapped = 0;
        while (snapped < v.size() && v[snapped] != tc.target) ++snapped;
        ASSERT_LE(snapped, latest);
        for (std::size_t n = 0; n < v.size(); ++n) {
            const double t = timeOf(n);
            const double expected = t < tc.start ? v0 : target + (v0 - target) * std::exp(-(t - tc.start) / tc.tau);
            if (n < snapped) {
                ASSERT_NEAR(v[n], expected, tolerance) << "frame " << n;
            } else {
                ASSERT_EQ(v[n], tc.target) << "frame " << n;
                ASSERT_NEAR(expected, target, 4.6e-5 * std::max(span, std::fabs(target)) + tolerance) << "frame " << n;
            }
        }
        lr8::test::writeWavMono("param_set_target_" + std::to_string(&tc - cases), v, static_cast<int>(kSampleRate));
    }
}

// A ramp scheduled while a setTarget runs starts from the value the glide
// has at the current time and runs linearly from there to its own end.
TEST(AudioParam, RampAfterARunningSetTargetStartsFromTheGlidesCurrentValue) {
    ParamFixture f;
    const double tau = 0.01, rampEnd = 0.05;
    f.param.setValueAtTime(0.0f, 0.0);
    f.param.setTargetAtTime(1.0f, 0.0, tau);
    f.skipQuanta(8);
    const std::size_t start = f.graph.currentFrame();
    f.param.linearRampToValueAtTime(0.0f, rampEnd);
    const std::vector<float> v = f.values(quantaFor(rampEnd) - 8 + 2);
    const double t0 = timeOf(start);
    const double v0 = 1.0 - std::exp(-t0 / tau);
    for (std::size_t i = 0; i < v.size(); ++i) {
        const double t = timeOf(start + i);
        const double expected = t >= rampEnd ? 0.0 : v0 * (rampEnd - t) / (rampEnd - t0);
        ASSERT_NEAR(v[i], expected, 1e-5) << "frame " << start + i;
    }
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

// Cancelling restores the value from before the removed automation: the
// parameter falls back to the last remaining event's value rather than
// freezing where the running ramp was cut. The cancel comes at frame 24064.
TEST(AudioParam, CancelDuringARampFallsBackToTheLastRemainingEvent) {
    const struct Case {
        const char* name;
        double start;         // of setValueAtTime(0.2)
        double firstRampEnd;  // of a first ramp to 1; 0 for none
        float expected;
    } cases[] = {
        {"one ramp, cancelled long after its start", 0.0, 0.0, 0.2f},
        {"one ramp, cancelled right after its start", 23914.0 / kSampleRate, 0.0, 0.2f},
        {"second of two ramps", 0.0, 0.2, 1.0f},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        ParamFixture f;
        f.param.setValueAtTime(0.2f, tc.start);
        if (tc.firstRampEnd > 0.0) f.param.linearRampToValueAtTime(1.0f, tc.firstRampEnd);
        f.param.linearRampToValueAtTime(-1.0f, 1.0);
        const std::vector<float> ramping = f.values(quantaFor(0.5));
        ASSERT_EQ(f.graph.currentFrame(), 24064u);
        EXPECT_NE(ramping.back(), tc.expected);
        f.param.cancelScheduledValues(0.0);
        for (float v : f.values(4)) ASSERT_EQ(v, tc.expected);
        EXPECT_EQ(f.param.intrinsicValue(), tc.expected);
    }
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

// While a writer holds the parameter's mutex for a whole quantum, the audio
// side keeps the previous (clamped) intrinsic value and treats the parameter
// as changing; the schedule takes over again from the next quantum.
TEST(AudioParam, WithItsMutexHeldAQuantumKeepsThePreviousValue) {
    for (AutomationRate rate : {AutomationRate::ARate, AutomationRate::KRate}) {
        SCOPED_TRACE(rate == AutomationRate::ARate ? "a-rate" : "k-rate");
        ParamFixture f(rate, 0.0f, -1.0f, 1.0f);
        f.param.setValueAtTime(0.0f, 0.0);
        f.param.linearRampToValueAtTime(1.0f, 0.1);
        f.skipQuanta(10);
        const float held = f.param.intrinsicValue();
        ASSERT_GT(held, 0.2f);

        std::vector<float> during;
        bool sampleAccurate = false;
        float k = 0.0f;
        {
            std::lock_guard<std::mutex> writer(f.param.mutex());
            // The audio side never runs on a thread that holds the lock.
            std::thread audio([&] {
                sampleAccurate = f.param.hasSampleAccurateValues();
                k = f.param.automationValue();
                during = f.values(1);
            });
            audio.join();
        }
        EXPECT_TRUE(sampleAccurate);
        EXPECT_EQ(k, held);
        for (float v : during) ASSERT_EQ(v, held);
        const std::vector<float> after = f.values(1);
        const std::size_t frame = 11 * kQuantumFrames;
        EXPECT_NEAR(after.front(), timeOf(frame) / 0.1, 1e-6);
    }
}

// A value that is not finite, or a time or time constant that is not, makes a
// scheduling call do nothing (one NaN once poisoned every later quantum).
TEST(AudioParam, NonFiniteValuesAndTimesAreRefused) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr double kBadTimes[] = {std::numeric_limits<double>::quiet_NaN(), kInf, -kInf};
    using Call = void (*)(AudioParam&, float, double);
    const Call calls[] = {
        [](AudioParam& p, float v, double) { p.setValue(v); },
        [](AudioParam& p, float v, double t) { p.setValueAtTime(v, t); },
        [](AudioParam& p, float v, double t) { p.linearRampToValueAtTime(v, t); },
        [](AudioParam& p, float v, double t) { p.exponentialRampToValueAtTime(v, t); },
        [](AudioParam& p, float v, double t) { p.setTargetAtTime(v, t, 0.01); },
        [](AudioParam& p, float v, double t) { p.setTargetAtTime(v, 0.0, t); },
    };
    for (std::size_t c = 0; c < std::size(calls); ++c) {
        for (const float bad : {kNaN, kInf, -kInf}) {
            ParamFixture f(AutomationRate::ARate, 0.5f);
            calls[c](f.param, bad, 0.0);
            for (float v : f.values(2)) ASSERT_EQ(v, 0.5f) << "call " << c << " value " << bad;
        }
        for (const double bad : kBadTimes) {
            ParamFixture f(AutomationRate::ARate, 0.5f);
            calls[c](f.param, 0.25f, bad);
            if (c == 0) continue;  // setValue takes no time
            for (float v : f.values(2)) ASSERT_EQ(v, 0.5f) << "call " << c << " time " << bad;
        }
    }
    ParamFixture f(AutomationRate::ARate, 0.5f);
    f.param.setValueAtTime(0.25f, 0.0);
    f.param.cancelScheduledValues(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(f.values(1).back(), 0.25f) << "a NaN cancel time cancels nothing";
}

// ---- Audio inputs into a parameter ----

TEST(AudioParam, ConnectedInputIsAddedPerFrameAtARate) {
    ParamFixture f(AutomationRate::ARate, 0.5f);
    ProcessorNode* source = addTestSource(f.graph, 1);
    f.graph.connectParam(source, &f.param);
    const std::vector<float> v = f.values(2);
    for (std::size_t n = 0; n < v.size(); ++n)
        ASSERT_FLOAT_EQ(v[n], 0.5f + testSample(static_cast<long>(n), 0)) << "frame " << n;
}

TEST(AudioParam, KRateTakesOnlyTheFirstSampleOfItsInput) {
    ParamFixture f(AutomationRate::KRate, 0.5f);
    ProcessorNode* source = addTestSource(f.graph, 1);
    f.graph.connectParam(source, &f.param);
    const std::vector<float> v = f.values(2);
    for (std::size_t n = 0; n < v.size(); ++n) {
        const long quantumStart = static_cast<long>(n - n % kQuantumFrames);
        ASSERT_FLOAT_EQ(v[n], 0.5f + testSample(quantumStart, 0)) << "frame " << n;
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
    ProcessorNode* source = addTestSource(f.graph, 2);
    f.graph.connectParam(source, &f.param);
    const std::vector<float> v = f.values(1);
    EXPECT_FLOAT_EQ(v[7], 0.5f * testSample(7, 0) + 0.5f * testSample(7, 1));
}

}  // namespace
}  // namespace lr8::wa

namespace lr8::wa {
namespace {

// A timeline that has held one value for a while is not looked at again until
// something is scheduled; whatever is scheduled then takes effect as on a
// timeline looked at every quantum.
TEST(AudioParam, SchedulingAfterALongHoldTakesEffect) {
    for (const AutomationRate rate : {AutomationRate::ARate, AutomationRate::KRate}) {
        SCOPED_TRACE(rate == AutomationRate::ARate ? "a-rate" : "k-rate");
        ParamFixture held(rate, 0.5f), fresh(rate, 0.5f);
        held.param.setValue(0.25f);
        held.skipQuanta(10);
        const double start = timeOf(10 * kQuantumFrames);
        fresh.skipQuanta(10);
        fresh.param.setValue(0.25f);
        for (ParamFixture* f : {&held, &fresh}) {
            f->param.setValueAtTime(0.75f, start + 0.001);
            f->param.linearRampToValueAtTime(0.125f, start + 0.01);
        }
        EXPECT_EQ(held.values(8), fresh.values(8));
        EXPECT_EQ(held.param.intrinsicValue(), 0.125f);
        held.param.cancelScheduledValues(0.0);
        held.param.setValue(0.5f);
        EXPECT_EQ(held.values(1).back(), 0.5f);
        held.skipQuanta(4);
        held.param.setTargetAtTime(0.0f, timeOf(15 * kQuantumFrames + 1000), 0.001);
        const std::vector<float> v = held.values(4);
        EXPECT_EQ(v.front(), 0.5f);
        EXPECT_LT(v.back(), 0.01f);
    }
}

}  // namespace
}  // namespace lr8::wa
