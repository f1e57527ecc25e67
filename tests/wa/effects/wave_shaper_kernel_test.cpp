/*
 * Tests the wave shaper from its parts upwards: curve lookup, the FFT convolver against direct
 * convolution, and the kernel with and without oversampling. The kernel tests go through shape,
 * which feeds one quantum after another, so filter history builds up inside the kernel.
 * createSamplers has to run before an oversampled mode takes effect; without it the kernel passes
 * its input on. The aliasing test measures power outside the fundamental to compare the modes.
 */
#include "wa/effects/wave_shaper_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "wa/signal_graph.h"
#include "support/render_rate.h"
#include "support/wav_writer.h"
#include "wa/audio_bus.h"
#include "wa/effects/wave_shaper_curve.h"

namespace lr8::wa {
namespace {

using test::kSampleRate;

// Processes whole quanta only: frames left over at the end of x stay zero in the result, so
// callers pass multiples of kQuantumFrames. The kernel keeps its state between calls.
std::vector<float> shape(WaveShaperKernel& kernel, const std::vector<float>& curve, int mode,
                         const std::vector<float>& x) {
    std::vector<float> y(x.size());
    for (std::size_t start = 0; start + kQuantumFrames <= x.size(); start += kQuantumFrames) {
        kernel.process(curve.data(), static_cast<int>(curve.size()), mode, x.data() + start, y.data() + start,
                       kQuantumFrames);
    }
    return y;
}

// Inputs from -1 to 1 spread over the points 0 to 1023. Each ramp point holds its own index, so
// the expected values are also positions in the curve. NaN reads as the first point.
TEST(WaveShaperCurve, LookupInterpolatesAndClampsAtTheEnds) {
    std::vector<float> ramp(1024);
    for (int i = 0; i < 1024; ++i) ramp[i] = static_cast<float>(i);
    struct Case {
        float input;
        float expected;
    };
    const Case kCases[] = {
        {0.0f, 511.5f},  // between points 511 and 512, fraction 0.5
        {-1.0f, 0.0f},  {1.0f, 1023.0f}, {-7.0f, 0.0f}, {3.0f, 1023.0f}, {std::nanf(""), 0.0f},
    };
    for (const Case& c : kCases) EXPECT_FLOAT_EQ(curveValueAt(ramp.data(), 1024, c.input), c.expected) << c.input;
    const float single = 0.25f;
    EXPECT_EQ(curveValueAt(&single, 1, 0.7f), 0.25f);
}

// The noise runs through eight blocks in a row, so an error in carrying the overlap from one block
// to the next would show. The second block size is twice the kernel length.
TEST(FFTConvolver, MatchesDirectConvolutionAcrossBlocks) {
    const auto kernel = lcgNoise(128, 3);
    for (int block : {128, 256}) {
        DirectConvolver direct(block, kernel);
        FFTConvolver fft(block, kernel);
        const auto x = lcgNoise(8 * block, 5);
        std::vector<float> a(block), b(block);
        for (int start = 0; start < 8 * block; start += block) {
            direct.process(x.data() + start, a.data());
            fft.process(x.data() + start, b.data());
            for (int i = 0; i < block; ++i) ASSERT_NEAR(a[i], b[i], 1e-4f) << block << " at " << start + i;
        }
    }
}

// With a straight-line curve the oversampled path is a pure delay: the
// latency the node reports, 128 frames at 2x and 192 at 4x.
TEST(WaveShaperKernel, OversamplingDelaysABandLimitedSignalByItsLatency) {
    const std::vector<float> identity = {-1.0f, 1.0f};
    struct Case {
        int mode;
        int delay;
    };
    constexpr Case kCases[] = {{kOverSampleNone, 0}, {kOverSample2x, 128}, {kOverSample4x, 192}};
    const auto x = sineWave(1000.0, 0.5, 40 * kQuantumFrames);
    for (const Case& c : kCases) {
        // A new kernel for each mode keeps the filter history of one mode out of the next.
        WaveShaperKernel kernel;
        kernel.createSamplers();
        const auto y = shape(kernel, identity, c.mode, x);
        // Skipping 1024 frames leaves out the filters' start and keeps n - c.delay from going
        // negative.
        for (std::size_t n = 1024; n < x.size(); ++n) ASSERT_NEAR(y[n], x[n - c.delay], 2e-3f) << c.mode << " " << n;
    }
}

// Mean power of the component at frequency (whole periods from `from` on).
double powerAt(const std::vector<float>& y, std::size_t from, double frequency) {
    // Correlating with both sine and cosine makes the result independent of the tone's phase,
    // which the oversampling delay shifts. A sine of amplitude 1 gives 0.5.
    double s = 0.0, c = 0.0;
    const std::size_t count = y.size() - from;
    for (std::size_t n = from; n < y.size(); ++n) {
        const double phase = 2.0 * std::numbers::pi * frequency * double(n) / kSampleRate;
        s += y[n] * std::sin(phase);
        c += y[n] * std::cos(phase);
    }
    // Amplitude (2/N)|sum| squared, halved: the tone's mean power.
    const double amplitude = 2.0 * std::hypot(s, c) / double(count);
    return amplitude * amplitude / 2.0;
}

// Energy of everything but the fundamental: for a 10 kHz tone at 48 kHz all
// odd harmonics lie above Nyquist, so this is the aliased energy.
double aliasedPower(const std::vector<float>& y, std::size_t from) {
    double total = 0.0;
    for (std::size_t n = from; n < y.size(); ++n) total += double(y[n]) * y[n];
    total /= double(y.size() - from);
    // Over whole periods the fundamental is orthogonal to the other components, so the powers
    // simply subtract. The third harmonic, for example, lies at 30 kHz and folds back to 18 kHz.
    return total - powerAt(y, from, 10000.0);
}

TEST(WaveShaperKernel, FourTimesOversamplingCutsAliasingOfAHardCurveByTwentyDb) {
    std::vector<float> hardTanh(4096);
    for (std::size_t i = 0; i < hardTanh.size(); ++i) {
        const double x = 2.0 * double(i) / double(hardTanh.size() - 1) - 1.0;
        hardTanh[i] = static_cast<float>(std::tanh(8.0 * x));
    }
    // 4800 frames after the settling part hold exactly 1000 periods.
    const auto x = sineWave(10000.0, 1.0, 45 * kQuantumFrames);
    // 5760 frames are rendered and the first 960 are left out, well beyond the 192 frames of
    // latency at 4x.
    const std::size_t from = x.size() - 4800;
    // Indexed by the mode constants themselves, so these have to stay within 0 to 2.
    double aliased[3];
    for (int mode : {kOverSampleNone, kOverSample2x, kOverSample4x}) {
        WaveShaperKernel kernel;
        kernel.createSamplers();
        const auto y = shape(kernel, hardTanh, mode, x);
        lr8::test::writeWavMono("wave_shaper_10k_tanh_mode" + std::to_string(mode), y, static_cast<int>(kSampleRate));
        aliased[mode] = aliasedPower(y, from);
    }
    const double improvement4x = 10.0 * std::log10(aliased[kOverSampleNone] / aliased[kOverSample4x]);
    const double improvement2x = 10.0 * std::log10(aliased[kOverSampleNone] / aliased[kOverSample2x]);
    RecordProperty("alias_reduction_2x_db", std::to_string(improvement2x));
    RecordProperty("alias_reduction_4x_db", std::to_string(improvement4x));
    EXPECT_GE(improvement4x, 20.0);
    EXPECT_GT(improvement4x, improvement2x);
}

TEST(WaveShaperKernel, ClearingTheSamplersRestartsThemFromSilence) {
    const std::vector<float> identity = {-1.0f, 1.0f};
    const auto x = lcgNoise(8 * kQuantumFrames, 1);
    WaveShaperKernel fresh;
    fresh.createSamplers();
    const auto expected = shape(fresh, identity, kOverSample4x, x);

    WaveShaperKernel used;
    used.createSamplers();
    shape(used, identity, kOverSample4x, lcgNoise(8 * kQuantumFrames, 2));
    used.clearSamplers();
    // Exact equality is intended: any remainder of the earlier noise in a filter would change some
    // samples.
    EXPECT_EQ(shape(used, identity, kOverSample4x, x), expected);
}

TEST(WaveShaperKernel, EmptyCurveOrMissingSamplersPassTheInput) {
    const auto x = lcgNoise(kQuantumFrames, 4);
    WaveShaperKernel kernel;
    EXPECT_EQ(shape(kernel, {}, kOverSampleNone, x), x);
    // This curve would alter positive samples, so getting x back unchanged shows that the shaping
    // is skipped along with the oversampling.
    EXPECT_EQ(shape(kernel, {-1.0f, 0.0f, 0.5f}, kOverSample2x, x), x);
}

}  // namespace
}  // namespace lr8::wa
