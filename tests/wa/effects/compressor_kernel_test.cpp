#include "wa/effects/compressor_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "wa/signal_graph.h"
#include "support/wav_writer.h"

namespace lr8::wa {
namespace {

constexpr float kKernelRate = 48000.0f;
constexpr int kKernelBlock = 128;
constexpr CompressorSettings kDefaults{-24.0f, 30.0f, 12.0f, 0.003f, 0.25f};

struct Stereo {
    std::vector<float> left, right;
};

Stereo run(CompressorKernel& kernel, const std::vector<float>& left, const std::vector<float>& right,
           const CompressorSettings& settings = kDefaults) {
    Stereo out{std::vector<float>(left.size()), std::vector<float>(left.size())};
    for (std::size_t start = 0; start + kKernelBlock <= left.size(); start += kKernelBlock) {
        kernel.process(left.data() + start, right.data() + start, out.left.data() + start, out.right.data() + start,
                       kKernelBlock, settings);
    }
    return out;
}

double db(double x) { return 20.0 * std::log10(x); }

// The default static curve worked out in double precision from its
// definition rather than from the kernel's search: between the threshold T
// and the knee's end the curve is T + (1 - exp(-k (x - T))) / k, with k the
// sharpness whose log-log slope at the knee's end is exactly 1 / ratio.
struct ReferenceDefaultCurve {
    static constexpr double kThresholdDb = -24.0, kKneeDb = 30.0, kRatio = 12.0;
    double threshold = std::pow(10.0, kThresholdDb / 20.0);
    double kneeEnd = std::pow(10.0, (kThresholdDb + kKneeDb) / 20.0);
    double k = solveSharpness();

    double kneeCurve(double x, double sharpness) const {
        return threshold + (1.0 - std::exp(-sharpness * (x - threshold))) / sharpness;
    }
    double logLogSlopeAtKneeEnd(double sharpness) const {
        return kneeEnd * std::exp(-sharpness * (kneeEnd - threshold)) / kneeCurve(kneeEnd, sharpness);
    }
    double solveSharpness() const {
        double lo = 0.1, hi = 10000.0;
        for (int i = 0; i < 200; ++i) {
            const double mid = std::sqrt(lo * hi);
            (logLogSlopeAtKneeEnd(mid) < 1.0 / kRatio ? hi : lo) = mid;
        }
        return std::sqrt(lo * hi);
    }
    // For threshold <= x <= knee end.
    double saturate(double x) const { return kneeCurve(x, k); }
    double makeup() const { return std::pow(1.0 / saturate(1.0), 0.6); }
};

TEST(CompressorKernel, DefaultMakeupFollowsTheStaticCurveAtFullScale) {
    CompressorKernel kernel(kKernelRate);
    std::vector<float> silence(kKernelBlock, 0.0f);
    run(kernel, silence, silence);
    const ReferenceDefaultCurve reference;
    EXPECT_NEAR(reference.makeup(), 1.5244, 1e-4);  // +3.66 dB
    // The kernel's 15-step search of k lands within 0.05 % of the exact value.
    EXPECT_NEAR(kernel.makeupGain(), reference.makeup(), 1e-3);
    EXPECT_NEAR(kernel.saturate(1.0f), reference.saturate(1.0), 5e-4);
}

TEST(CompressorKernel, LatencyIs256FramesUntilTheFirstQuantumThenSixMilliseconds) {
    CompressorKernel kernel(kKernelRate);
    EXPECT_EQ(kernel.latencyFrames(), 256);
    std::vector<float> silence(kKernelBlock, 0.0f);
    run(kernel, silence, silence);
    EXPECT_EQ(kernel.latencyFrames(), 288);

    CompressorKernel at44k(44100.0f);
    std::vector<float> out(kKernelBlock);
    at44k.process(silence.data(), silence.data(), out.data(), out.data(), kKernelBlock, kDefaults);
    EXPECT_EQ(at44k.latencyFrames(), 264);  // int(0.006 * 44100)
}

TEST(CompressorKernel, QuietSignalIsDelayed288FramesAndMadeUp) {
    CompressorKernel kernel(kKernelRate);
    const auto x = sineWave(440.0, 0.001, 750 * kKernelBlock);  // -60 dBFS, far below the threshold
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
    CompressorKernel kernel(kKernelRate);
    std::vector<float> silence(kKernelBlock, 0.0f);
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
    CompressorKernel kernel(kKernelRate);
    const auto x = sineWave(1000.0, 1.0, 375 * kKernelBlock);  // one second
    const Stereo y = run(kernel, x, x);
    lr8::test::writeWav("compressor_full_scale_sine", y.left, y.right, static_cast<int>(kKernelRate));
    const auto peakOf = [&](std::size_t from, std::size_t to) {
        float peak = 0.0f;
        for (std::size_t n = from; n < to; ++n) peak = std::max(peak, std::abs(y.left[n]));
        return peak;
    };
    const std::size_t quarter = y.left.size() / 4;
    const float peak = peakOf(3 * quarter, 4 * quarter);
    // Settled: the third and the last quarter second peak alike.
    EXPECT_NEAR(db(peakOf(2 * quarter, 3 * quarter)), db(peak), 0.01);
    // The detector jumps down to each peak's attenuation but creeps up
    // between peaks, so the gain sits about 0.1 dB above the curve's value
    // at the peak.
    const ReferenceDefaultCurve reference;
    const double predicted = reference.saturate(1.0) * reference.makeup();
    EXPECT_NEAR(db(peak), db(predicted), 0.15);
    EXPECT_LT(peak, 1.0f);  // well compressed: the input peaks at 1 with makeup above 1
}

TEST(CompressorKernel, ReleaseReturnsTheGainAfterALoudBurst) {
    CompressorKernel kernel(kKernelRate);
    auto x = sineWave(1000.0, 1.0, 400 * kKernelBlock);
    for (std::size_t n = 100 * kKernelBlock; n < x.size(); ++n) x[n] *= 0.001f;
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
    EXPECT_LT(gainAt(100 * kKernelBlock + 600), 0.7f * kernel.makeupGain());
    EXPECT_NEAR(gainAt(x.size() - 600), kernel.makeupGain(), 0.05f * kernel.makeupGain());
}

}  // namespace
}  // namespace lr8::wa
