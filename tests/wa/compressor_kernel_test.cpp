#include "wa/compressor_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "support/wav_writer.h"

namespace lr8::wa {
namespace {

constexpr float kSampleRate = 48000.0f;
constexpr int kQuantum = 128;
constexpr CompressorSettings kDefaults{-24.0f, 30.0f, 12.0f, 0.003f, 0.25f};

struct Stereo {
    std::vector<float> left, right;
};

Stereo run(CompressorKernel& kernel, const std::vector<float>& left, const std::vector<float>& right,
           const CompressorSettings& settings = kDefaults) {
    Stereo out{std::vector<float>(left.size()), std::vector<float>(left.size())};
    for (std::size_t start = 0; start + kQuantum <= left.size(); start += kQuantum) {
        kernel.process(left.data() + start, right.data() + start, out.left.data() + start,
                       out.right.data() + start, kQuantum, settings);
    }
    return out;
}

std::vector<float> sine(double frequency, double amplitude, int frames) {
    std::vector<float> x(frames);
    for (int n = 0; n < frames; ++n) {
        x[n] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency * n / kSampleRate));
    }
    return x;
}

double db(double x) { return 20.0 * std::log10(x); }

TEST(CompressorKernel, LatencyIs256FramesUntilTheFirstQuantumThenSixMilliseconds) {
    CompressorKernel kernel(kSampleRate);
    EXPECT_EQ(kernel.latencyFrames(), 256);
    std::vector<float> silence(kQuantum, 0.0f);
    run(kernel, silence, silence);
    EXPECT_EQ(kernel.latencyFrames(), 288);

    CompressorKernel at44k(44100.0f);
    std::vector<float> out(kQuantum);
    at44k.process(silence.data(), silence.data(), out.data(), out.data(), kQuantum, kDefaults);
    EXPECT_EQ(at44k.latencyFrames(), 264);  // int(0.006 * 44100)
}

TEST(CompressorKernel, QuietSignalIsDelayed288FramesAndMadeUp) {
    CompressorKernel kernel(kSampleRate);
    const auto x = sine(440.0, 0.001, 750 * kQuantum);  // -60 dBFS, far below the threshold
    const Stereo y = run(kernel, x, x);
    const float makeup = kernel.makeupGain();
    EXPECT_GT(makeup, 1.0f);
    for (int n = 0; n < 288; ++n) ASSERT_EQ(y.left[n], 0.0f) << n;
    // The detector starts from full attenuation, so the gain needs a moment
    // to rise; after a second it is the makeup gain.
    for (std::size_t n = x.size() / 2; n < x.size(); ++n) {
        ASSERT_NEAR(y.left[n], makeup * x[n - 288], 1e-6f) << n;
        ASSERT_EQ(y.left[n], y.right[n]);
    }
}

TEST(CompressorKernel, StaticCurveIsLinearBelowTheThresholdAndHasTheRatioAboveTheKnee) {
    CompressorKernel kernel(kSampleRate);
    std::vector<float> silence(kQuantum, 0.0f);
    run(kernel, silence, silence);
    const auto at = [&](double dbIn) { return db(kernel.saturate(static_cast<float>(std::pow(10.0, dbIn / 20.0)))); };
    EXPECT_NEAR(at(-40.0), -40.0, 1e-4);
    EXPECT_NEAR(at(-24.5), -24.5, 1e-4);
    // Above threshold + knee (+6 dB here) every dB in gives 1/12 dB out.
    EXPECT_NEAR(at(18.0) - at(12.0), 6.0 / 12.0, 1e-3);
    // The knee joins both regions without a step and bends monotonically.
    EXPECT_NEAR(at(6.0 + 1e-3), at(6.0 - 1e-3), 1e-3);
    double previous = at(-24.0);
    for (double in = -23.0; in <= 6.0; in += 1.0) {
        const double out = at(in);
        EXPECT_GT(out, previous) << in;
        EXPECT_LT(out - previous, 1.0 + 1e-4) << in;
        previous = out;
    }
    // The knee search makes its end slope 1/ratio.
    EXPECT_NEAR((at(6.0) - at(6.0 - 0.01)) / 0.01, 1.0 / 12.0, 0.02);
}

TEST(CompressorKernel, SteadyFullScaleSineSettlesAtTheStaticCurveLevel) {
    CompressorKernel kernel(kSampleRate);
    const auto x = sine(1000.0, 1.0, 375 * kQuantum);  // one second
    const Stereo y = run(kernel, x, x);
    lr8::test::writeWav("compressor_full_scale_sine", y.left, y.right, static_cast<int>(kSampleRate));
    float peak = 0.0f;
    for (std::size_t n = y.left.size() * 3 / 4; n < y.left.size(); ++n) peak = std::max(peak, std::abs(y.left[n]));
    const double predicted = kernel.saturate(1.0f) * kernel.makeupGain();
    EXPECT_NEAR(db(peak), db(predicted), 0.5);
    EXPECT_LT(peak, 1.0f);  // well compressed: the input peaks at 1 with makeup above 1
}

TEST(CompressorKernel, ReleaseReturnsTheGainAfterALoudBurst) {
    CompressorKernel kernel(kSampleRate);
    auto x = sine(1000.0, 1.0, 400 * kQuantum);
    for (std::size_t n = 100 * kQuantum; n < x.size(); ++n) x[n] *= 0.001f;
    const Stereo y = run(kernel, x, x);
    // Shortly after the burst the quiet part is still held down; a second
    // later it is back at the makeup gain.
    const auto gainAt = [&](std::size_t n) {
        float peakIn = 0.0f, peakOut = 0.0f;
        for (std::size_t i = n; i < n + 480; ++i) {
            peakIn = std::max(peakIn, std::abs(x[i - 288]));
            peakOut = std::max(peakOut, std::abs(y.left[i]));
        }
        return peakOut / peakIn;
    };
    EXPECT_LT(gainAt(100 * kQuantum + 600), 0.7f * kernel.makeupGain());
    EXPECT_NEAR(gainAt(x.size() - 600), kernel.makeupGain(), 0.05f * kernel.makeupGain());
}

}  // namespace
}  // namespace lr8::wa
