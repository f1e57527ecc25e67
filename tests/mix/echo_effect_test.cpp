#include "mix/echo_effect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "support/wav_writer.h"
#include "wa/audio_graph.h"
#include "wa/destination.h"
#include "wa/graph_test_util.h"
#include "wa/processor_node.h"

namespace lr8::mix {
namespace {

constexpr double kSampleRate = 48000.0;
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
    std::vector<float> render(int quanta) { return wa::test::renderQuanta(graph, quanta).left; }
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

TEST(EchoEffect, DelayFollowsTempoAndDivision) {
    struct Case {
        double tempo;
        double division;
        int selected;
        double delay;
    };
    const Case kCases[] = {
        {120.0, 2.0, 2, 0.25},   {40.0, 0.0, 0, 1.5},     {30.0, 0.0, 0, 1.9},  // held at 1.9 s
        {120.0, 2.5, 3, 1.0 / 6}, {120.0, 2.49, 2, 0.25}, {120.0, 7.0, 5, 1.0 / 12},
        {120.0, -1.0, 0, 0.5},   {1000.0, 5.0, 5, 0.02},  // held at 0.02 s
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

// Renders an impulse into the echo (wow off, so the delay stays put) at
// the given feedback; returns one second after the impulse.
std::vector<float> impulseResponse(double feedback) {
    EchoFixture f;
    f.echo.setWow(0.0);
    f.echo.setFeedback(feedback);
    f.echo.setWet(1.0);
    const std::int64_t impulseFrame = kQuantaPerSecond * wa::kQuantumFrames;
    std::int64_t frame = 0;
    auto* impulse = f.graph.createNode<wa::ProcessorNode>(1, [&frame, impulseFrame](float* const* out, int) {
        if (impulseFrame >= frame && impulseFrame < frame + wa::kQuantumFrames) out[0][impulseFrame - frame] = 0.1f;
        frame += wa::kQuantumFrames;
    });
    f.graph.connect(impulse, f.echo.in);
    f.settle();
    return f.render(kQuantaPerSecond);
}

// Peak magnitude and its frame within [from, to).
std::pair<float, int> peak(const std::vector<float>& x, int from, int to) {
    const auto it = std::max_element(x.begin() + from, x.begin() + to,
                                     [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    return {std::fabs(*it), static_cast<int>(it - x.begin())};
}

TEST(EchoEffect, ImpulseRepeatsAtTheSetTimeFallingByTheFeedbackCurve) {
    const std::vector<float> strong = impulseResponse(0.5);
    const std::vector<float> weak = impulseResponse(0.2);
    lr8::test::writeWavMono("echo_impulse_feedback_0_5", strong, static_cast<int>(kSampleRate));

    constexpr int kRepeat = 12000;  // 0.25 s: an eighth at 120 bpm
    // The filters and the oversampler smear each pass by a few milliseconds.
    constexpr int kSmear = 300;
    EXPECT_LT(peak(strong, 0, kRepeat).first, 1e-6f);
    const double ratio = feedbackCurve(0.5) / feedbackCurve(0.2);
    int previousAt = 0;
    float previousLevel = 0.0f;
    for (int k = 1; k <= 3; ++k) {
        const auto [level, at] = peak(strong, k * kRepeat, k * (kRepeat + kSmear));
        const auto [weakLevel, weakAt] = peak(weak, k * kRepeat, k * (kRepeat + kSmear));
        EXPECT_EQ(at, weakAt) << "repeat " << k;
        // Every pass repeats the set time, plus the filters' delay and the
        // one quantum by which the graph breaks the feedback cycle.
        EXPECT_GE(at - previousAt, kRepeat) << "repeat " << k;
        EXPECT_LT(at - previousAt, kRepeat + kSmear) << "repeat " << k;
        // The loop is linear at this level: repeat k scales with gain^(k-1),
        // the filters and the saturator's slope being the same for both.
        EXPECT_NEAR(level / weakLevel, std::pow(ratio, k - 1), 0.01 * std::pow(ratio, k - 1)) << "repeat " << k;
        if (k > 1) {
            EXPECT_LT(level, previousLevel) << "repeat " << k;
        }
        previousAt = at;
        previousLevel = level;
    }
}

}  // namespace
}  // namespace lr8::mix
