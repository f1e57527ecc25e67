#include "wa/filters/biquad_filter_node.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <numbers>

#include "wa/signal_graph.h"
#include "support/wav_writer.h"

namespace lr8::wa {
namespace {

float biquadNoiseSignal(int channel, std::int64_t frame) { return 0.5f * testNoise(frame, channel + 1); }

struct BiquadRig {
    explicit BiquadRig(int channels = 1, SignalGraph::Signal signal = biquadNoiseSignal) : rig(channels, std::move(signal)) {
        std::lock_guard lock(rig.graph.mutex());
        filter = rig.graph.createBiquad();
    }
    // Excites a narrow bandpass with noise, then takes its input away.
    void ringBandpass(float frequency, float q, int quanta) {
        filter->setType(BiquadFilterType::Bandpass);
        filter->frequency.setValue(frequency);
        filter->Q.setValue(q);
        rig.chain(filter);
        rig.render(quanta);
        rig.disconnectSource();
    }
    SignalGraph rig;
    BiquadFilterNode* filter;
};

TEST(BiquadFilterNode, FrequencyLimitsPassOrSilence) {
    struct Case {
        BiquadFilterType type;
        float frequency;
        bool passes;
    };
    constexpr Case kCases[] = {{BiquadFilterType::Lowpass, 24000.0f, true},
                               {BiquadFilterType::Lowpass, 0.0f, false},
                               {BiquadFilterType::Highpass, 24000.0f, false},
                               {BiquadFilterType::Highpass, 0.0f, true}};
    for (const Case& c : kCases) {
        BiquadRig r;
        r.filter->setType(c.type);
        r.filter->frequency.setValue(c.frequency);
        r.rig.chain(r.filter);
        const auto out = r.rig.render(4);
        for (int n = 0; n < 4 * kQuantumFrames; ++n) {
            ASSERT_EQ(out.left[n], c.passes ? biquadNoiseSignal(0, n) : 0.0f)
                << static_cast<int>(c.type) << " " << c.frequency << " " << n;
        }
    }
}

TEST(BiquadFilterNode, DetuneOf1200CentsActsAsTwiceTheFrequency) {
    BiquadRig detuned, doubled;
    detuned.filter->frequency.setValue(1000.0f);
    detuned.filter->detune.setValue(1200.0f);
    doubled.filter->frequency.setValue(2000.0f);
    detuned.rig.chain(detuned.filter);
    doubled.rig.chain(doubled.filter);
    const auto a = detuned.rig.render(8);
    const auto b = doubled.rig.render(8);
    for (std::size_t n = 0; n < a.left.size(); ++n) ASSERT_NEAR(a.left[n], b.left[n], 1e-6f) << n;
}

// After the input stops, a changed type starts from cleared state (silence
// in, silence out); setting the same type keeps the filter ringing.
TEST(BiquadFilterNode, ChangingTheTypeClearsTheStateAndTheSameTypeKeepsIt) {
    for (bool change : {true, false}) {
        BiquadRig r;
        r.ringBandpass(300.0f, 20.0f, 8);
        r.filter->setType(change ? BiquadFilterType::Peaking : BiquadFilterType::Bandpass);
        const auto out = r.rig.render(1);
        float peak = 0.0f;
        for (float v : out.left) peak = std::max(peak, std::abs(v));
        if (change) {
            EXPECT_EQ(peak, 0.0f);
        } else {
            EXPECT_GT(peak, 1e-3f);
        }
    }
}

TEST(BiquadFilterNode, RingsForItsTailAfterDisconnectThenFallsSilent) {
    BiquadRig r;
    r.ringBandpass(100.0f, 50.0f, 16);
    const double tail = r.filter->tailTime();
    ASSERT_TRUE(std::isfinite(tail));
    ASSERT_GT(tail, 0.05);
    ASSERT_LE(tail, 30.0);

    // Still rendering one quantum before the tail runs out, silent a few
    // quanta after it.
    const int tailQuanta = static_cast<int>(tail * 48000.0 / kQuantumFrames);
    const auto ringing = r.rig.render(tailQuanta - 1);
    lr8::test::writeWavMono("biquad_bandpass_tail", ringing.left, 48000);
    EXPECT_FALSE(r.filter->output(0).bus().isSilent());
    EXPECT_GT(std::abs(ringing.left[(tailQuanta / 2) * kQuantumFrames]) +
                  std::abs(ringing.left[(tailQuanta / 2) * kQuantumFrames + 120]),
              0.0f);
    r.rig.render(4);
    EXPECT_TRUE(r.filter->output(0).bus().isSilent());
}

TEST(BiquadFilterNode, TailStaysAtMostThirtySecondsForAnUnstableSetting) {
    BiquadRig r;
    r.filter->setType(BiquadFilterType::Lowpass);
    r.filter->frequency.setValue(10.0f);
    r.filter->Q.setValue(300.0f);  // dB: the poles sit on the unit circle in double precision
    r.rig.chain(r.filter);
    r.rig.render(2);
    EXPECT_LE(r.filter->tailTime(), 30.0);
    EXPECT_GE(r.filter->tailTime(), 0.0);
}

TEST(BiquadFilterNode, StereoChannelsFilterIndependentlyWithTheSameCoefficients) {
    BiquadRig stereo(2, [](int channel, std::int64_t frame) { return channel == 0 ? biquadNoiseSignal(0, frame) : 0.0f; });
    BiquadRig mono;
    stereo.rig.chain(stereo.filter);
    mono.rig.chain(mono.filter);
    const auto s = stereo.rig.render(6);
    const auto m = mono.rig.render(6);
    EXPECT_EQ(stereo.filter->kernelCount(), 2);
    EXPECT_EQ(mono.filter->kernelCount(), 1);
    EXPECT_EQ(s.left, m.left);
    for (float v : s.right) ASSERT_EQ(v, 0.0f);
}

TEST(BiquadFilterNode, AutomatedFrequencyUsesPerFrameCoefficientsOnlyWhileItMoves) {
    // Both channels carry the same signal: each kernel evaluates the
    // parameters itself and must get the same values.
    BiquadRig r(2, [](int, std::int64_t frame) { return biquadNoiseSignal(0, frame); });
    r.filter->frequency.setValueAtTime(200.0f, 0.0);
    r.filter->frequency.linearRampToValueAtTime(8000.0f, 4.0 * kQuantumFrames / 48000.0);
    r.rig.chain(r.filter);
    const auto moving = r.rig.render(2);
    EXPECT_EQ(moving.left, moving.right);
    EXPECT_TRUE(r.filter->kernel(0).hasSampleAccurateCoefficients());
    const auto during = r.filter->kernel(0).coefficients(0).a1;
    EXPECT_NE(during, r.filter->kernel(0).coefficients(127).a1);
    r.rig.render(4);
    EXPECT_FALSE(r.filter->kernel(0).hasSampleAccurateCoefficients());
}

// A glide computed from the previous value (setTarget) must be evaluated
// once per quantum: a second evaluation for the second channel would advance
// it again, filter the channels differently and glide twice as fast.
TEST(BiquadFilterNode, StereoChannelsFollowAFrequencyGlideTogetherAtItsOwnPace) {
    const auto glide = [](BiquadRig& r) {
        r.filter->frequency.setValueAtTime(300.0f, 0.0);
        r.filter->frequency.setTargetAtTime(6000.0f, 0.0, 0.01);
        r.rig.chain(r.filter);
        return r.rig.render(12);
    };
    BiquadRig stereo(2, [](int, std::int64_t frame) { return biquadNoiseSignal(0, frame); });
    BiquadRig mono;
    const auto s = glide(stereo);
    const auto m = glide(mono);
    EXPECT_EQ(s.left, s.right);
    EXPECT_EQ(s.left, m.left);
    EXPECT_EQ(stereo.filter->frequency.intrinsicValue(), mono.filter->frequency.intrinsicValue());
}

// A jump away and back within one quantum ends on the value the filter had
// before: the next quantum must still leave the per-frame sets behind, or
// every later quantum would replay the jump.
TEST(BiquadFilterNode, AfterAutomationEndsOnTheOldValueTheCoefficientsAreConstantAgain) {
    BiquadRig r;
    r.rig.chain(r.filter);
    r.rig.render(2);
    const double quantumStart = 2.0 * kQuantumFrames / 48000.0;
    r.filter->frequency.setValueAtTime(5000.0f, quantumStart + 10.0 / 48000.0);
    r.filter->frequency.setValueAtTime(350.0f, quantumStart + 64.0 / 48000.0);
    r.rig.render(1);
    ASSERT_TRUE(r.filter->kernel(0).hasSampleAccurateCoefficients());
    r.rig.render(1);
    EXPECT_FALSE(r.filter->kernel(0).hasSampleAccurateCoefficients());

    BiquadRig plain;
    plain.rig.chain(plain.filter);
    plain.rig.render(1);
    EXPECT_EQ(r.filter->kernel(0).coefficients(0).a1, plain.filter->kernel(0).coefficients(0).a1);
}

TEST(BiquadFilterNode, ParameterDefaultsAndRanges) {
    BiquadRig r;
    EXPECT_EQ(r.filter->type(), BiquadFilterType::Lowpass);
    EXPECT_EQ(r.filter->frequency.defaultValue(), 350.0f);
    EXPECT_EQ(r.filter->frequency.maxValue(), 24000.0f);
    EXPECT_EQ(r.filter->Q.defaultValue(), 1.0f);
    EXPECT_NEAR(r.filter->gain.maxValue(), 1541.27f, 0.01f);
    EXPECT_NEAR(r.filter->detune.maxValue(), 153600.0f, 1.0f);
    EXPECT_EQ(r.filter->detune.minValue(), -r.filter->detune.maxValue());
    for (AudioParam* p : {&r.filter->frequency, &r.filter->Q, &r.filter->gain, &r.filter->detune}) {
        EXPECT_EQ(p->automationRate(), AutomationRate::ARate);
    }
}

}  // namespace
}  // namespace lr8::wa
