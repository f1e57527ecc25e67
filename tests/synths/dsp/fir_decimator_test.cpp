#include "synths/dsp/fir_decimator.h"

#include <cmath>
#include <complex>
#include <numbers>

#include <gtest/gtest.h>

#include "synths/dsp/engine_noise.h"

namespace lr8::synths {
namespace {

constexpr double kVoiceRate = 96000.0;

double gainAt(double hz) {
    std::complex<double> sum = 0.0;
    const auto& h = FirDecimator::kernel();
    for (int k = 0; k < FirDecimator::kTaps; ++k) {
        sum += h[k] * std::polar(1.0, -2.0 * std::numbers::pi * hz / kVoiceRate * k);
    }
    return std::abs(sum);
}

TEST(FirDecimator, KernelIsASymmetricUnitGainLowPass) {
    const auto& h = FirDecimator::kernel();
    double sum = 0.0;
    for (int k = 0; k < FirDecimator::kTaps; ++k) {
        sum += h[k];
        EXPECT_NEAR(h[k], h[FirDecimator::kTaps - 1 - k], 1e-15);
    }
    EXPECT_NEAR(sum, 1.0, 1e-15);
    EXPECT_NEAR(gainAt(1000.0), 1.0, 1e-4);   // pass band of a 48 kHz output
    EXPECT_NEAR(gainAt(21600.0), 0.5, 0.02);  // cutoff: 0.45 of the output rate
    EXPECT_LT(gainAt(30000.0), 1e-3);         // what would fold down into the audio band
    EXPECT_LT(gainAt(47000.0), 1e-3);
}

TEST(FirDecimator, OutputIsTheKernelOverTheLast47Values) {
    FirDecimator fir;
    EngineNoise noise(99u);
    double history[200];
    for (double& x : history) x = noise.next();
    for (int n = 0; n < 200; ++n) {
        fir.push(history[n]);
        if (n < FirDecimator::kTaps) continue;
        double expected = 0.0;
        for (int k = 0; k < FirDecimator::kTaps; ++k) {
            expected += history[n - FirDecimator::kTaps + 1 + k] * FirDecimator::kernel()[k];
        }
        ASSERT_NEAR(fir.output(), expected, 1e-12) << n;
    }
}

// Silence is not filtered at all once a whole window of zeros has been pushed:
// every output around that point must still equal the full sum, bit for bit,
// including zeros of either sign.
TEST(FirDecimator, OutputThroughSilenceMatchesTheFullSum) {
    FirDecimator fir;
    EngineNoise noise(7u);
    double history[300] = {};
    for (int n = 0; n < 300; ++n) {
        if (n < 60 || (n >= 200 && n < 205))
            history[n] = noise.next();
        else
            history[n] = n % 3 == 0 ? -0.0 : 0.0;
    }
    for (int n = 0; n < 300; ++n) {
        fir.push(history[n]);
        double expected = 0.0;
        for (int k = 0; k < FirDecimator::kTaps; ++k) {
            const int i = n - FirDecimator::kTaps + 1 + k;
            expected += (i >= 0 ? history[i] : 0.0) * FirDecimator::kernel()[k];
        }
        const double y = fir.output();
        ASSERT_EQ(y, expected) << n;
        ASSERT_EQ(std::signbit(y), std::signbit(expected)) << n;
    }
}

// Blocks of any length, mixed with single pushes, through noise and through
// silence of either sign: the same outputs bit for bit as pushing two values
// and reading output() per frame, and the state carried on identically.
TEST(FirDecimator, DecimatedBlocksEqualPushingFrameByFrame) {
    FirDecimator reference, blocks;
    EngineNoise noise(31u);
    const int blockLengths[] = {1, 64, 3, 4, 5, 0, 37, 64, 2, 63, 8};
    int frame = 0;
    for (int round = 0; round < 3; ++round) {
        for (int frames : blockLengths) {
            double in[2 * FirDecimator::kMaxBlock];
            for (int n = 0; n < 2 * frames; ++n) {
                const bool silent = (frame + n / 2) % 150 >= 60;
                in[n] = silent ? (n % 3 == 0 ? -0.0 : 0.0) : noise.next();
            }
            double out[FirDecimator::kMaxBlock];
            blocks.decimate(in, out, frames);
            for (int i = 0; i < frames; ++i) {
                reference.push(in[2 * i]);
                reference.push(in[2 * i + 1]);
                const double expected = reference.output();
                ASSERT_EQ(out[i], expected) << frame + i;
                ASSERT_EQ(std::signbit(out[i]), std::signbit(expected)) << frame + i;
            }
            frame += frames;
            // A lone push between blocks, as a resting voice clears its window.
            reference.push(0.5);
            blocks.push(0.5);
            ASSERT_EQ(blocks.output(), reference.output());
        }
    }
}

}  // namespace
}  // namespace lr8::synths
