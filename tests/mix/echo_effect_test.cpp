#include "mix/echo_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "support/render_rate.h"
#include "support/wav_writer.h"
#include "wa/audio_graph.h"
#include "wa/destination.h"
#include "wa/graph_test_util.h"
#include "wa/processor_node.h"

namespace lr8::mix {
namespace {

using test::kSampleRate;
constexpr int kQuantaPerSecond = 375;

// An echo set up the way the engine sets it up, its output at the destination.
struct EchoFixture {
    EchoFixture() {
        graph.connect(echo.out, &graph.destination());
        echo.setDivision(2);
        echo.setFeedback(0.35);
        echo.setTone(0.5);
        echo.setWow(0.35);
        echo.setWet(0.3);
    }
    std::vector<float> render(int quanta) { return wa::renderQuanta(graph, quanta).left; }
    // Long enough for every 0.02 .. 0.06 s glide to land exactly on its target.
    void settle() { render(kQuantaPerSecond); }
    bool wetFeedsOut() const {
        const auto& sources = echo.out->input(0).connections();
        return std::find(sources.begin(), sources.end(), &echo.wetGain()->output(0)) != sources.end();
    }

    double tempo = 120.0;
    wa::AudioGraph graph{kSampleRate};
    EchoEffect echo{graph, tempo};
};

TEST(EchoEffect, ConstructionBuildsTheQuietChain) {
    double tempo = 120.0;
    wa::AudioGraph graph(kSampleRate);
    const EchoEffect echo(graph, tempo);

    const std::pair<const wa::Node*, const char*> kNames[] = {
        {echo.in, "echo.in"},         {echo.out, "echo.out"},
        {echo.delay(), "echo.delay"}, {echo.feedbackGain(), "echo.fb"},
        {echo.wetGain(), "echo.wet"}, {echo.highpass(), "echo.hp"},
        {echo.lowpass(), "echo.lp"},  {echo.saturator(), "echo.sat"},
    };
    for (const auto& [node, name] : kNames) EXPECT_EQ(node->name(), name);

    EXPECT_EQ(echo.highpass()->type(), wa::BiquadFilterType::Highpass);
    EXPECT_EQ(echo.highpass()->frequency.intrinsicValue(), 160.0f);
    EXPECT_EQ(echo.lowpass()->type(), wa::BiquadFilterType::Lowpass);
    EXPECT_EQ(echo.lowpass()->frequency.intrinsicValue(), 3200.0f);
    for (const wa::GainNode* gain : {echo.feedbackGain(), echo.wetGain(), echo.wowDepth1(), echo.wowDepth2()}) {
        EXPECT_EQ(gain->gain.intrinsicValue(), 0.0f);
    }
    EXPECT_FALSE(echo.wetConnected());
    EXPECT_EQ(echo.out->input(0).connections().size(), 0u);

    // tanh(1.6 x) / tanh(1.6) over x = -1 .. 1, two times oversampled.
    const std::vector<float>& curve = echo.saturator()->curve();
    ASSERT_EQ(curve.size(), 1024u);
    EXPECT_EQ(curve.front(), -1.0f);
    EXPECT_EQ(curve.back(), 1.0f);
    for (int i : {1, 300, 511, 512, 700, 1022}) {
        const double x = i / 1023.0 * 2.0 - 1.0;
        EXPECT_NEAR(curve[i], std::tanh(1.6 * x) / std::tanh(1.6), 1e-7) << i;
    }
    EXPECT_EQ(echo.saturator()->oversample(), wa::kOverSample2x);

    const std::pair<const wa::OscillatorNode*, float> kLfos[] = {{echo.lfo1(), 0.7f}, {echo.lfo2(), 7.5f}};
    for (const auto& [lfo, hertz] : kLfos) {
        EXPECT_EQ(lfo->frequency.intrinsicValue(), hertz);
        EXPECT_EQ(lfo->wave().type(), wa::OscillatorType::Sine);
        EXPECT_EQ(lfo->playbackState(), wa::kScheduled);
    }
}

TEST(EchoEffect, DelayFollowsTempoAndDivision) {
    struct Case {
        double tempo;
        double division;
        int selected;
        double delay;
    };
    const Case kCases[] = {
        {120.0, 2.0, 2, 0.25},
        {40.0, 0.0, 0, 1.5},
        {30.0, 0.0, 0, 1.9},  // held at 1.9 s
        {120.0, 2.5, 3, 1.0 / 6},
        {120.0, 2.49, 2, 0.25},
        {120.0, 7.0, 5, 1.0 / 12},
        {120.0, -1.0, 0, 0.5},
        {1000.0, 5.0, 5, 0.02},  // held at 0.02 s
        {120.0, std::numeric_limits<double>::quiet_NaN(), 0, 0.5},
    };
    for (const Case& c : kCases) {
        EchoFixture f;
        f.tempo = c.tempo;
        f.echo.setDivision(c.division);
        EXPECT_EQ(f.echo.division(), c.selected) << c.tempo << " bpm, division " << c.division;
        f.settle();
        EXPECT_EQ(f.echo.delay()->delayTime.intrinsicValue(), static_cast<float>(c.delay))
            << c.tempo << " bpm, division " << c.division;
    }
}

TEST(EchoEffect, ResyncReadsTheCurrentTempo) {
    EchoFixture f;
    f.tempo = 40.0;
    f.settle();
    EXPECT_EQ(f.echo.delay()->delayTime.intrinsicValue(), 0.25f);
    f.echo.resync();
    f.settle();
    EXPECT_EQ(f.echo.delay()->delayTime.intrinsicValue(), 0.75f);
}

TEST(EchoEffect, FeedbackCurve) {
    struct Case {
        double setting;
        double gain;
    };
    const Case kCases[] = {{-1.0, 0.0}, {0.0, 0.0}, {0.35, 0.2975}, {0.4, 0.34}, {1.0, 0.4199}, {2.0, 0.4199}};
    for (const Case& c : kCases) EXPECT_NEAR(feedbackCurve(c.setting), c.gain, 1e-4) << c.setting;
    // Continuous with slope 0.85 where the curve bends.
    const double h = 1e-7;
    EXPECT_NEAR((feedbackCurve(0.4 + h) - feedbackCurve(0.4)) / h, 0.85, 1e-4);
    EXPECT_EQ(feedbackCurve(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST(EchoEffect, SettingsReachTheirParameters) {
    struct Case {
        const char* name;
        void (EchoEffect::*set)(double);
        double value;
        wa::AudioParam& (*param)(EchoEffect&);
        float expected;
    };
    auto fb = [](EchoEffect& e) -> wa::AudioParam& { return e.feedbackGain()->gain; };
    auto lp = [](EchoEffect& e) -> wa::AudioParam& { return e.lowpass()->frequency; };
    auto wow1 = [](EchoEffect& e) -> wa::AudioParam& { return e.wowDepth1()->gain; };
    auto wow2 = [](EchoEffect& e) -> wa::AudioParam& { return e.wowDepth2()->gain; };
    auto wet = [](EchoEffect& e) -> wa::AudioParam& { return e.wetGain()->gain; };
    const Case kCases[] = {
        {"feedback 0.4", &EchoEffect::setFeedback, 0.4, fb, 0.34f},
        {"feedback 1", &EchoEffect::setFeedback, 1.0, fb, static_cast<float>(feedbackCurve(1.0))},
        {"feedback 2", &EchoEffect::setFeedback, 2.0, fb, static_cast<float>(feedbackCurve(1.0))},
        {"tone 0", &EchoEffect::setTone, 0.0, lp, 700.0f},
        {"tone 0.5", &EchoEffect::setTone, 0.5, lp, static_cast<float>(700.0 * 4.140393356054125)},
        {"tone 1", &EchoEffect::setTone, 1.0, lp, 12000.0f},
        {"wow 1, slow LFO", &EchoEffect::setWow, 1.0, wow1, 0.0035f},
        {"wow 1, fast LFO", &EchoEffect::setWow, 1.0, wow2, 0.0012f},
        {"wow NaN", &EchoEffect::setWow, std::numeric_limits<double>::quiet_NaN(), wow1, 0.0f},
        {"wet 0.8", &EchoEffect::setWet, 0.8, wet, 0.8f},
    };
    for (const Case& c : kCases) {
        EchoFixture f;
        (f.echo.*c.set)(c.value);
        f.settle();
        EXPECT_FLOAT_EQ(c.param(f.echo).intrinsicValue(), c.expected) << c.name;
    }
}

TEST(EchoEffect, WetDisconnectsAQuarterSecondAfterReachingZero) {
    EchoFixture f;
    EXPECT_TRUE(f.echo.wetConnected());
    EXPECT_TRUE(f.wetFeedsOut());

    f.echo.update(1.0);
    f.echo.setWet(0.0);
    EXPECT_EQ(f.echo.disconnectAt(), 1.25);
    f.echo.setWet(0.0);  // a second zero keeps the first deadline
    f.echo.update(1.2);
    EXPECT_EQ(f.echo.disconnectAt(), 1.25);
    f.echo.update(1.249);
    EXPECT_TRUE(f.wetFeedsOut());
    f.echo.update(1.25);
    EXPECT_FALSE(f.echo.wetConnected());
    EXPECT_FALSE(f.wetFeedsOut());
    EXPECT_EQ(f.echo.disconnectAt(), -1.0);

    f.echo.setWet(0.5);  // back at once
    EXPECT_TRUE(f.wetFeedsOut());
}

TEST(EchoEffect, WetAboveZeroBeforeTheDeadlineKeepsTheConnection) {
    EchoFixture f;
    f.echo.update(3.0);
    f.echo.setWet(0.0);
    f.echo.update(3.1);
    f.echo.setWet(0.2);
    EXPECT_EQ(f.echo.disconnectAt(), -1.0);
    f.echo.update(3.3);
    f.echo.update(10.0);
    EXPECT_TRUE(f.wetFeedsOut());
}

TEST(EchoEffect, ReapplyMutesThenReturnsAfterTwoPointOneSeconds) {
    EchoFixture f;
    f.settle();
    EXPECT_EQ(f.echo.feedbackGain()->gain.intrinsicValue(), 0.2975f);
    f.echo.reapply();
    const double muted = f.graph.currentTime();
    f.render(1);
    EXPECT_EQ(f.echo.feedbackGain()->gain.intrinsicValue(), 0.0f);
    EXPECT_EQ(f.echo.wetGain()->gain.intrinsicValue(), 0.0f);

    // Every quantum that ends by muted + 2.1 s keeps both at 0.
    const auto back = static_cast<std::uint64_t>(std::ceil((muted + 2.1) * kSampleRate));
    while (f.graph.currentFrame() + wa::kQuantumFrames <= back) f.render(1);
    EXPECT_EQ(f.echo.feedbackGain()->gain.intrinsicValue(), 0.0f);
    EXPECT_EQ(f.echo.wetGain()->gain.intrinsicValue(), 0.0f);
    f.render(1);
    EXPECT_EQ(f.echo.feedbackGain()->gain.intrinsicValue(), 0.2975f);
    EXPECT_EQ(f.echo.wetGain()->gain.intrinsicValue(), 0.3f);
    EXPECT_EQ(f.echo.delay()->delayTime.intrinsicValue(), 0.25f);
}

constexpr float kImpulseLevel = 0.1f;
// 0.25 s, the delay of an eighth at 120 bpm.
constexpr int kDelayFrames = 12000;

// A source that writes one sample of kImpulseLevel at `at` (graph frames).
wa::ProcessorNode* addImpulse(wa::AudioGraph& graph, std::int64_t at) {
    return graph.createNode<wa::ProcessorNode>(1, [at, frame = std::int64_t{0}](float* const* out, int) mutable {
        if (at >= frame && at < frame + wa::kQuantumFrames) out[0][at - frame] = kImpulseLevel;
        frame += wa::kQuantumFrames;
    });
}

// An impulse into the echo with wet 1 at the given feedback and wow
// settings (wow off keeps the delay put); returns the second that follows
// the impulse, which comes at 1 s.
std::vector<float> impulseResponse(double feedback, double wow = 0.0) {
    EchoFixture f;
    f.echo.setWow(wow);
    f.echo.setFeedback(feedback);
    f.echo.setWet(1.0);
    f.graph.connect(addImpulse(f.graph, kQuantaPerSecond * wa::kQuantumFrames), f.echo.in);
    f.settle();
    return f.render(kQuantaPerSecond);
}

// The loop of a settled echo without its delay line: an impulse through
// `passes` copies of its high-pass, tone low-pass and oversampled saturator,
// with `gain` between the copies.
std::vector<float> loopWithoutDelay(const EchoEffect& echo, int passes, float gain, int frames) {
    wa::AudioGraph graph(kSampleRate);
    wa::Node* last = addImpulse(graph, 0);
    for (int pass = 0; pass < passes; ++pass) {
        if (pass > 0) {
            wa::GainNode* fb = graph.createGain();
            fb->gain.setValue(gain);
            graph.connect(last, fb);
            last = fb;
        }
        for (const wa::BiquadFilterNode* filter : {echo.highpass(), echo.lowpass()}) {
            wa::BiquadFilterNode* copy = graph.createBiquad();
            copy->setType(filter->type());
            copy->frequency.setValue(filter->frequency.intrinsicValue());
            graph.connect(last, copy);
            last = copy;
        }
        auto* sat = graph.createNode<wa::WaveShaperNode>();
        sat->setCurve(echo.saturator()->curve());
        sat->setOversample(echo.saturator()->oversample());
        graph.connect(last, sat);
        last = sat;
    }
    graph.connect(last, &graph.destination());
    std::vector<float> out = wa::renderQuanta(graph, frames / wa::kQuantumFrames + 1).left;
    out.resize(frames);
    return out;
}

// Peak magnitude and its frame within [from, to).
std::pair<float, int> peak(const std::vector<float>& x, int from, int to) {
    const auto it = std::max_element(x.begin() + from, x.begin() + to,
                                     [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    return {std::fabs(*it), static_cast<int>(it - x.begin())};
}

TEST(EchoEffect, ImpulseRepeatsAtTheSetTimeFallingByTheFeedbackCurve) {
    constexpr double kFeedback = 0.5;
    const std::vector<float> out = impulseResponse(kFeedback);
    lr8::test::writeWavMono("echo_impulse_feedback_0_5", out, static_cast<int>(kSampleRate));

    // Repeat k leaves the delay line after k times the set 0.25 s (an eighth
    // at 120 bpm), and every trip back round the loop takes one quantum more:
    // the graph breaks the feedback cycle at the saturator, whose output of
    // the previous quantum feeds the delay line. On top comes the response
    // of k passes through the filters and the oversampler, whose latency
    // the reference carries too.
    EchoFixture settled;  // the same filter and saturator settings
    settled.settle();
    const auto gain = static_cast<float>(feedbackCurve(kFeedback));
    const int frames = static_cast<int>(out.size());
    std::vector<float> expected(out.size(), 0.0f);
    std::vector<int> repeatStarts;
    for (int k = 1; k * kDelayFrames < frames; ++k) {
        const int start = k * kDelayFrames + (k - 1) * wa::kQuantumFrames;
        repeatStarts.push_back(start);
        const std::vector<float> repeat = loopWithoutDelay(settled.echo, k, gain, frames - start);
        for (int n = start; n < frames; ++n) expected[n] += repeat[n - start];
    }
    ASSERT_EQ(repeatStarts.size(), 3u);
    for (int n = 0; n < frames; ++n) ASSERT_NEAR(out[n], expected[n], 1e-6) << "frame " << n;

    // The repeats fall: each is the one before through the feedback gain.
    repeatStarts.push_back(frames);
    float previousLevel = kImpulseLevel;
    for (std::size_t k = 0; k + 1 < repeatStarts.size(); ++k) {
        const float level = peak(out, repeatStarts[k], repeatStarts[k + 1]).first;
        EXPECT_GT(level, 1e-3f) << "repeat " << k + 1;
        EXPECT_LT(level, previousLevel) << "repeat " << k + 1;
        previousLevel = level;
    }
}

TEST(EchoEffect, WowSwingsTheDelayTime) {
    const std::vector<float> steady = impulseResponse(0.0);
    const std::vector<float> wobbling = impulseResponse(0.0, 1.0);
    // The repeat leaves the delay line at the frame n after the impulse
    // where n = delayTime(n) · sr, the delay time swung by both sine LFOs
    // at their full depth.
    const double kTwoPi = 2.0 * std::acos(-1.0);
    double n = kDelayFrames;
    for (int i = 0; i < 20; ++i) {
        const double t = 1.0 + n / kSampleRate;
        n = kSampleRate * (0.25 + 0.0035 * std::sin(kTwoPi * 0.7f * t) + 0.0012 * std::sin(kTwoPi * 7.5f * t));
    }
    const int shift = peak(wobbling, 0, 2 * kDelayFrames).second - peak(steady, 0, 2 * kDelayFrames).second;
    EXPECT_GT(std::abs(n - kDelayFrames), 20.0);
    EXPECT_NEAR(shift, n - kDelayFrames, 1.0);
}

}  // namespace
}  // namespace lr8::mix
