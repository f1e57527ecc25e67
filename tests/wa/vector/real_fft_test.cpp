/*
 * Tests RealFft against a slow reference transform and against known identities: impulse,
 * constant, round trip and circular convolution. A forward call leaves a spectrum of N/2 bins in
 * the object, multiply changes it in place, and inverse turns it back into samples. Bin 0 carries
 * two real values, DC in the real array and Nyquist in the imaginary one, which affects both the
 * reference and the products. The last tests cover sizes that are refused, where calls must still
 * be harmless.
 */
#include "wa/vector/real_fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "wa/signal_graph.h"

namespace lr8::wa {
namespace {

constexpr unsigned kN = 2048;

// Reference DFT in double precision, split-packed like RealFft.
void naiveDft(const std::vector<float>& x, std::vector<double>& re, std::vector<double>& im) {
    const unsigned n = static_cast<unsigned>(x.size());
    re.assign(n / 2, 0.0);
    im.assign(n / 2, 0.0);
    double nyquist = 0.0;
    // The Nyquist basis function alternates +1 and -1, so this bin is a plain signed sum.
    for (unsigned t = 0; t < n; ++t) nyquist += (t % 2 == 0 ? 1.0 : -1.0) * x[t];
    for (unsigned k = 0; k < n / 2; ++k) {
        for (unsigned t = 0; t < n; ++t) {
            // Reducing k * t modulo n keeps the angle within one turn, where sine and cosine lose
            // least precision. The product is formed in 64 bits so it cannot wrap for large n.
            const double phase = -2.0 * std::numbers::pi * double((std::uint64_t(k) * t) % n) / n;
            re[k] += x[t] * std::cos(phase);
            im[k] += x[t] * std::sin(phase);
        }
    }
    // For real input bin 0 has no imaginary part, so that slot is free to carry the Nyquist value.
    im[0] = nyquist;
}

TEST(RealFft, ImpulseGivesFlatSpectrumIncludingNyquist) {
    RealFft fft(kN);
    ASSERT_TRUE(fft.valid());
    EXPECT_EQ(fft.log2Size(), 11);
    std::vector<float> x(kN, 0.0f);
    x[0] = 1.0f;
    fft.forward(x.data());
    for (unsigned i = 0; i < kN / 2; ++i) {
        ASSERT_FLOAT_EQ(fft.realData()[i], 1.0f) << i;
        // An impulse at sample 0 has the value 1 + 0i in all bins. Index 0 expects 1 because it is
        // the Nyquist bin's real part.
        ASSERT_FLOAT_EQ(fft.imagData()[i], 0.0f + (i == 0 ? 1.0f : 0.0f)) << i;
    }
}

TEST(RealFft, ConstantGivesOnlyDc) {
    RealFft fft(kN);
    std::vector<float> x(kN, 1.0f);
    fft.forward(x.data());
    // The forward transform is not scaled: 2048 ones sum to 2048.
    EXPECT_FLOAT_EQ(fft.realData()[0], float(kN));
    EXPECT_FLOAT_EQ(fft.imagData()[0], 0.0f);
    for (unsigned i = 1; i < kN / 2; ++i) {
        ASSERT_NEAR(fft.realData()[i], 0.0f, 1e-3f) << i;
        ASSERT_NEAR(fft.imagData()[i], 0.0f, 1e-3f) << i;
    }
}

TEST(RealFft, MatchesNaiveDftToFloatPrecision) {
    for (unsigned n : {32u, 96u, 256u, 2048u}) {
        RealFft fft(n);
        ASSERT_TRUE(fft.valid()) << n;
        const auto x = lcgNoise(n, n);
        fft.forward(x.data());
        std::vector<double> re, im;
        naiveDft(x, re, im);
        // Bins are unscaled sums over n samples, so the allowed error grows with n: 3.2e-5 for 32
        // and about 2e-3 for 2048.
        const double tolerance = 1e-6 * n;
        for (unsigned k = 0; k < n / 2; ++k) {
            ASSERT_NEAR(fft.realData()[k], re[k], tolerance) << "n " << n << " bin " << k;
            ASSERT_NEAR(fft.imagData()[k], im[k], tolerance) << "n " << n << " bin " << k;
        }
    }
}

TEST(RealFft, ForwardThenInverseRoundTrips) {
    for (unsigned n : {32u, 2048u, 4096u}) {
        RealFft fft(n);
        const auto x = lcgNoise(n, 7);
        fft.forward(x.data());
        std::vector<float> y(n);
        fft.inverse(y.data());
        // Getting x back unscaled means inverse divides by N, since forward does not.
        for (unsigned i = 0; i < n; ++i) ASSERT_NEAR(y[i], x[i], 2e-6f) << "n " << n << " at " << i;
    }
}

TEST(RealFft, UnalignedBuffersWork) {
    RealFft fft(64);
    // PFFFT's SIMD code needs 16-byte aligned buffers. Offsets of 1 and 3 floats are 4 and 12
    // bytes, so neither pointer is aligned when its vector's storage is.
    std::vector<float> storage(64 + 1);
    const auto x = lcgNoise(64, 3);
    std::copy(x.begin(), x.end(), storage.begin() + 1);
    fft.forward(storage.data() + 1);
    std::vector<float> outStorage(64 + 3);
    fft.inverse(outStorage.data() + 3);
    for (unsigned i = 0; i < 64; ++i) ASSERT_NEAR(outStorage[i + 3], x[i], 1e-6f);
}

TEST(RealFft, ProductWithImpulseSpectrumLeavesSpectrumUnchanged) {
    RealFft a(kN), impulse(kN);
    const auto x = lcgNoise(kN, 11);
    a.forward(x.data());
    std::vector<float> before(a.realData(), a.realData() + kN / 2);
    std::vector<float> beforeImag(a.imagData(), a.imagData() + kN / 2);
    std::vector<float> delta(kN, 0.0f);
    delta[0] = 1.0f;
    impulse.forward(delta.data());
    // The impulse has 1 in both slots of bin 0. An ordinary complex product would give DC -
    // Nyquist and DC + Nyquist there, so this passes only if multiply treats them as two separate
    // real products.
    a.multiply(impulse);
    for (unsigned i = 0; i < kN / 2; ++i) {
        ASSERT_FLOAT_EQ(a.realData()[i], before[i]) << i;
        ASSERT_FLOAT_EQ(a.imagData()[i], beforeImag[i]) << i;
    }
}

TEST(RealFft, ProductIsCircularConvolution) {
    constexpr unsigned n = 64;
    RealFft a(n), b(n);
    const auto x = lcgNoise(n, 5);
    const auto h = lcgNoise(n, 9);
    a.forward(x.data());
    b.forward(h.data());
    a.multiply(b);
    std::vector<float> y(n);
    a.inverse(y.data());
    for (unsigned i = 0; i < n; ++i) {
        double expected = 0.0;
        // Adding n before subtracting k keeps the unsigned index from going below zero: i = 0, k =
        // 1 reads x[63], the circular wrap.
        for (unsigned k = 0; k < n; ++k) expected += double(h[k]) * x[(i + n - k) % n];
        ASSERT_NEAR(y[i], expected, 1e-4) << i;
    }
}

TEST(RealFft, ForwardPaddedZeroCountGivesZeroSpectrumAndPadsWithZeros) {
    RealFft fft(kN);
    const auto x = lcgNoise(kN, 1);
    fft.forward(x.data());  // leave something behind first
    fft.forwardPadded(x.data(), 0);
    for (unsigned i = 0; i < kN / 2; ++i) {
        ASSERT_EQ(fft.realData()[i], 0.0f);
        ASSERT_EQ(fft.imagData()[i], 0.0f);
    }

    RealFft padded(kN), reference(kN);
    std::vector<float> head(x.begin(), x.begin() + 100);
    std::vector<float> zeroPadded(kN, 0.0f);
    std::copy(head.begin(), head.end(), zeroPadded.begin());
    padded.forwardPadded(head.data(), 100);
    reference.forward(zeroPadded.data());
    // Both objects transform the same 2048 samples, so the results must be identical and no
    // tolerance is given.
    for (unsigned i = 0; i < kN / 2; ++i) ASSERT_EQ(padded.realData()[i], reference.realData()[i]);

    // More samples than N are cut at N rather than read past the buffer end.
    std::vector<float> longer(kN + 64, 0.5f);
    padded.forwardPadded(longer.data(), kN + 64);
    // DC is 0.5 * 2048 = 1024; counting all 2112 samples would have given 1056.
    EXPECT_FLOAT_EQ(padded.realData()[0], 0.5f * kN);
}

TEST(RealFft, SizesPffftCannotDoAreRefusedWithoutCrashing) {
    struct Case {
        unsigned size;
        bool valid;
    };
    // A usable size is a multiple of 32 whose remaining factors are 2, 3 and 5. So 100 fails on
    // the multiple, 224 on its 7, and 480 passes.
    constexpr Case kCases[] = {
        {0, false},         {1, false}, {16, false}, {100, false}, {32 * 7, false},  // prime factor 7
        {32 * 3 * 5, true},
    };
    for (const Case& c : kCases) {
        RealFft fft(c.size);
        EXPECT_EQ(fft.valid(), c.valid) << c.size;
        if (c.valid) continue;
        // One spare element keeps data() usable for size 0. The 9s in y show that inverse on a
        // refused size really writes zeros.
        std::vector<float> x(c.size + 1, 1.0f), y(c.size + 1, 9.0f);
        fft.forward(x.data());
        fft.forwardPadded(x.data(), c.size);
        fft.inverse(y.data());
        for (unsigned i = 0; i < c.size; ++i) ASSERT_EQ(y[i], 0.0f) << c.size;
    }
}

// Sizes whose factor list overflows PFFFT's setup (8 * 3^12 / 4 factors) or
// that do not fit its int length are refused before PFFFT sees them, and
// without allocating their arrays.
TEST(RealFft, HugeSizesAreRefusedWithoutCrashing) {
    // The first size, 17006112, fits an int and is refused for its many factors of 3. The other
    // two, 2^31 and 2^32 - 32, exceed the largest int.
    for (unsigned size : {32u * 531441u, 1u << 31, 4294967264u}) {
        RealFft fft(size);
        EXPECT_FALSE(fft.valid()) << size;
        EXPECT_EQ(fft.realData(), nullptr) << size;
        RealFft other(size);
        // Neither object has arrays here, so multiply must return before it touches them.
        fft.multiply(other);
    }
    EXPECT_TRUE(RealFft(1u << 16).valid());
}

}  // namespace
}  // namespace lr8::wa
