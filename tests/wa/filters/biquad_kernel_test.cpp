/*
 * Checks the biquad kernel by comparing its coefficients and its rendered output with a separate
 * implementation of the W3C formulas. A kernel gets its coefficients from one set of parameter
 * values or from one set per frame, and then filters blocks while carrying its state from one to
 * the next. The response is therefore obtained in two ways: evaluated from the coefficients, and
 * measured by running a sine through the kernel. Further tests cover the limit cases that reduce
 * to a plain gain, the tail estimate and coefficients that change within a quantum.
 */
#include "wa/filters/biquad_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "support/render_rate.h"

namespace lr8::wa {
namespace {

using test::kSampleRate;
constexpr double kPi = std::numbers::pi;

// The W3C biquad formulas before normalisation, written out independently of
// the code under test: {b0, b1, b2, a0, a1, a2}.
std::array<double, 6> w3cCoefficients(BiquadFilterType type, double f0, double q, double gainDb) {
    const double w0 = 2.0 * kPi * f0 / kSampleRate;
    const double cw = std::cos(w0);
    const double sw = std::sin(w0);
    // This is the square root of the linear gain, because the formulas apply it in both numerator
    // and denominator. For 6 dB it is about 1.413, and a peaking filter reaches a * a, about
    // 1.995, at its centre.
    const double a = std::pow(10.0, gainDb / 40.0);
    const double alphaQ = sw / (2.0 * q);
    // Lowpass and highpass read q as decibels, so zero and negative values are valid here: -6
    // becomes a linear 0.501. The other formulas that use q divide by it directly and need it to
    // be nonzero.
    const double alphaQdB = sw / (2.0 * std::pow(10.0, q / 20.0));
    constexpr double shelfSlope = 1.0;
    // With a slope of 1 the first product under the root vanishes, leaving sw / 2 * sqrt(2)
    // whatever the gain.
    const double alphaS = sw / 2.0 * std::sqrt((a + 1.0 / a) * (1.0 / shelfSlope - 1.0) + 2.0);
    const double sqrtA2alpha = 2.0 * std::sqrt(a) * alphaS;
    switch (type) {
        case BiquadFilterType::Lowpass:
            return {(1 - cw) / 2, 1 - cw, (1 - cw) / 2, 1 + alphaQdB, -2 * cw, 1 - alphaQdB};
        case BiquadFilterType::Highpass:
            return {(1 + cw) / 2, -(1 + cw), (1 + cw) / 2, 1 + alphaQdB, -2 * cw, 1 - alphaQdB};
        case BiquadFilterType::Bandpass: return {alphaQ, 0, -alphaQ, 1 + alphaQ, -2 * cw, 1 - alphaQ};
        case BiquadFilterType::Notch: return {1, -2 * cw, 1, 1 + alphaQ, -2 * cw, 1 - alphaQ};
        case BiquadFilterType::Allpass: return {1 - alphaQ, -2 * cw, 1 + alphaQ, 1 + alphaQ, -2 * cw, 1 - alphaQ};
        case BiquadFilterType::Peaking:
            return {1 + alphaQ * a, -2 * cw, 1 - alphaQ * a, 1 + alphaQ / a, -2 * cw, 1 - alphaQ / a};
        case BiquadFilterType::Lowshelf:
            return {a * ((a + 1) - (a - 1) * cw + sqrtA2alpha),
                    2 * a * ((a - 1) - (a + 1) * cw),
                    a * ((a + 1) - (a - 1) * cw - sqrtA2alpha),
                    (a + 1) + (a - 1) * cw + sqrtA2alpha,
                    -2 * ((a - 1) + (a + 1) * cw),
                    (a + 1) + (a - 1) * cw - sqrtA2alpha};
        default:  // highshelf
            return {a * ((a + 1) + (a - 1) * cw + sqrtA2alpha),
                    -2 * a * ((a - 1) + (a + 1) * cw),
                    a * ((a + 1) + (a - 1) * cw - sqrtA2alpha),
                    (a + 1) - (a - 1) * cw + sqrtA2alpha,
                    2 * ((a - 1) - (a + 1) * cw),
                    (a + 1) - (a - 1) * cw - sqrtA2alpha};
    }
}

// Evaluates the transfer function on the unit circle, where z1 stands for a delay of one frame.
// The coefficients need no division by a0 first, since it would scale numerator and denominator
// alike.
double w3cMagnitude(BiquadFilterType type, double f0, double q, double gainDb, double frequency) {
    const auto c = w3cCoefficients(type, f0, q, gainDb);
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * frequency / kSampleRate);
    const std::complex<double> z2 = z1 * z1;
    return std::abs((c[0] + c[1] * z1 + c[2] * z2) / (c[3] + c[4] * z1 + c[5] * z2));
}

// Each parameter is passed as a pointer to a single value, with a count of 1 to match. The
// pointers refer to this function's own arguments, so they are valid only during the call.
BiquadKernel makeKernel(BiquadFilterType type, float f0, float q, float gainDb, float detune = 0.0f) {
    BiquadKernel kernel;
    kernel.updateCoefficients(type, kSampleRate, BiquadParamValues{&f0, &q, &gainDb, &detune}, 1);
    return kernel;
}

// Steady-state amplitude of a unit sine at frequency (a multiple of 2 Hz, so
// that the half second measured holds whole periods) through the kernel.
double measuredMagnitude(BiquadKernel kernel, double frequency) {
    // The first half second is rendered but not measured, which gives the filter's transient time
    // to die away. The kernel is taken by value, so the caller's filter state stays as it was.
    constexpr int kSettle = 24000;
    constexpr int kMeasure = 24000;
    std::vector<float> x(kSettle + kMeasure);
    for (std::size_t n = 0; n < x.size(); ++n) {
        x[n] = static_cast<float>(std::sin(2.0 * kPi * frequency * double(n) / kSampleRate));
    }
    std::vector<float> y(x.size());
    // The 48000 frames divide into exactly 375 quanta of 128, so the last block ends at the end of
    // the buffers. A total that is not a whole number of quanta would make process run past them.
    for (std::size_t start = 0; start < x.size(); start += kQuantumFrames) {
        kernel.process(x.data() + start, y.data() + start, kQuantumFrames);
    }
    double s = 0.0, c = 0.0;
    for (int n = kSettle; n < kSettle + kMeasure; ++n) {
        const double phase = 2.0 * kPi * frequency * double(n) / kSampleRate;
        s += y[n] * std::sin(phase);
        c += y[n] * std::cos(phase);
    }
    // Correlating with both sine and cosine makes the result independent of the filter's phase
    // shift. A unit sine sums to kMeasure / 2 = 12000 against itself, and the factor 2 / kMeasure
    // brings that back to 1.
    return std::hypot(s, c) * 2.0 / kMeasure;
}

// A magnitude of 0 gives minus infinity, so responses at or near zero are better compared as plain
// magnitudes.
double toDb(double magnitude) { return 20.0 * std::log10(magnitude); }

// |H| of a normalised coefficient set at frequency.
double coefficientMagnitude(const BiquadCoefficients& c, double frequency) {
    // The 1.0 in the denominator below takes the place of a0, which a normalised set has already
    // divided out.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * frequency / kSampleRate);
    const std::complex<double> z2 = z1 * z1;
    return std::abs((c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2));
}

// Two settings per type. The coefficients must give the W3C response within
// 0.01 dB at every frequency, however deep the stop band; the rendered
// response must too wherever the float output can resolve it.
TEST(BiquadKernel, EveryTypeMatchesTheW3cResponseAtTwentyFrequencies) {
    struct Case {
        const char* name;
        BiquadFilterType type;
        float f0;
        float q;
        float gainDb;
    };
    // Types whose formulas ignore the gain still get 6 dB in one of their settings, so a kernel
    // that let the gain leak into them would fail. The negative q of the second lowpass is a value
    // in decibels.
    constexpr Case kCases[] = {
        {"lowpass", BiquadFilterType::Lowpass, 1000.0f, 3.0f, 6.0f},
        {"lowpass", BiquadFilterType::Lowpass, 8000.0f, -6.0f, 0.0f},
        {"highpass", BiquadFilterType::Highpass, 1000.0f, 3.0f, 6.0f},
        {"highpass", BiquadFilterType::Highpass, 150.0f, 12.0f, 0.0f},
        {"bandpass", BiquadFilterType::Bandpass, 1000.0f, 2.0f, 6.0f},
        {"bandpass", BiquadFilterType::Bandpass, 6000.0f, 0.3f, 0.0f},
        {"lowshelf", BiquadFilterType::Lowshelf, 1000.0f, 1.0f, 6.0f},
        {"lowshelf", BiquadFilterType::Lowshelf, 300.0f, 1.0f, -15.0f},
        {"highshelf", BiquadFilterType::Highshelf, 1000.0f, 1.0f, 6.0f},
        {"highshelf", BiquadFilterType::Highshelf, 5000.0f, 1.0f, -9.0f},
        {"peaking", BiquadFilterType::Peaking, 1000.0f, 2.0f, 6.0f},
        {"peaking", BiquadFilterType::Peaking, 3000.0f, 0.7f, -18.0f},
        {"notch", BiquadFilterType::Notch, 1000.0f, 2.0f, 6.0f},
        {"notch", BiquadFilterType::Notch, 12000.0f, 8.0f, 0.0f},
        {"allpass", BiquadFilterType::Allpass, 1000.0f, 2.0f, 6.0f},
        {"allpass", BiquadFilterType::Allpass, 200.0f, 0.5f, 0.0f},
    };
    for (const Case& c : kCases) {
        const BiquadKernel kernel = makeKernel(c.type, c.f0, c.q, c.gainDb);
        for (int i = 0; i < 20; ++i) {
            // 20 Hz .. 20 kHz, logarithmically, rounded to an even frequency.
            const double frequency = 2.0 * std::round(10.0 * std::pow(1000.0, i / 19.0));
            const double expected = w3cMagnitude(c.type, c.f0, c.q, c.gainDb, frequency);
            const double fromCoefficients = coefficientMagnitude(kernel.coefficients(0), frequency);
            EXPECT_NEAR(toDb(fromCoefficients), toDb(expected), 0.01)
                << c.name << " " << c.f0 << " Hz, at " << frequency << " Hz";
            const double measured = measuredMagnitude(kernel, frequency);
            // Above -60 dB the rendered level is compared in decibels. Below that, 0.01 dB would
            // be a difference of about 1e-6 or less, too fine for a float rendering, so an
            // absolute bound is used instead.
            if (expected > 1e-3) {
                EXPECT_NEAR(toDb(measured), toDb(expected), 0.01)
                    << c.name << " " << c.f0 << " Hz, rendered at " << frequency << " Hz";
            } else {
                EXPECT_NEAR(measured, expected, 2e-5) << c.name << " " << c.f0 << " Hz, rendered at " << frequency;
            }
        }
    }
}

// At the cutoff the lowpass formula reduces to sw / (2 * alpha), which is 10^(q / 20), so the gain
// in decibels there equals q itself. The value -3.0103 gives the familiar 1 / sqrt(2).
TEST(BiquadKernel, LowpassQInDecibelsSetsTheGainAtTheCutoff) {
    struct Case {
        float qDb;
        double expectedDb;
    };
    constexpr Case kCases[] = {{0.0f, 0.0}, {-3.0103f, -3.0103}, {6.0f, 6.0}};
    for (const Case& c : kCases) {
        EXPECT_NEAR(toDb(measuredMagnitude(makeKernel(BiquadFilterType::Lowpass, 1000.0f, c.qDb, 0.0f), 1000.0)),
                    c.expectedDb, 0.01)
            << c.qDb;
    }
}

TEST(BiquadKernel, AnchorsOfTheShelvesAndPeak) {
    // A peaking filter reaches its gain at the centre; a notch removes it.
    EXPECT_NEAR(toDb(measuredMagnitude(makeKernel(BiquadFilterType::Peaking, 1000.0f, 1.0f, 9.0f), 1000.0)), 9.0, 0.01);
    // The ideal response here is exactly 0, which has no finite level in decibels, so the residue
    // of the rendering is bounded as a magnitude.
    EXPECT_LT(measuredMagnitude(makeKernel(BiquadFilterType::Notch, 1000.0f, 1.0f, 0.0f), 1000.0), 1e-4);
    EXPECT_NEAR(toDb(measuredMagnitude(makeKernel(BiquadFilterType::Bandpass, 1000.0f, 1.0f, 0.0f), 1000.0)), 0.0,
                0.01);
    // Shelves: the full gain on their side, unity far on the other.
    EXPECT_NEAR(toDb(measuredMagnitude(makeKernel(BiquadFilterType::Lowshelf, 1000.0f, 1.0f, 12.0f), 20.0)), 12.0,
                0.05);
    // A shelf only approaches its limit away from the corner frequency, hence the wider tolerance
    // of 0.05 dB.
    EXPECT_NEAR(toDb(measuredMagnitude(makeKernel(BiquadFilterType::Lowshelf, 1000.0f, 1.0f, 12.0f), 20000.0)), 0.0,
                0.05);
    EXPECT_NEAR(toDb(measuredMagnitude(makeKernel(BiquadFilterType::Highshelf, 1000.0f, 1.0f, -12.0f), 20000.0)), -12.0,
                0.05);
}

// Limits at the ends of the frequency range and at Q <= 0: pure gains. A
// detune can carry the frequency past Nyquist; the kernel itself also takes
// negative frequencies.
TEST(BiquadKernel, LimitCasesBecomePureGains) {
    constexpr float kNyquist = 24000.0f;
    // Applied to 20000 Hz this gives 40000 Hz, well above Nyquist.
    constexpr float kOctaveUp = 1200.0f;
    const double a2 = std::pow(10.0, 6.0 / 20.0);  // A^2 for 6 dB
    struct Case {
        const char* name;
        BiquadFilterType type;
        float frequency;
        float q;
        double gain;
        float detune = 0.0f;
    };
    // The expected gains are limits of the formulas. As Q falls to 0, alpha grows without bound
    // and its terms dominate: peaking tends to A^2, notch to 0, allpass to -1 and bandpass to 1.
    // At 0 and at Nyquist the sine is 0, so alpha vanishes and what remains cancels to a constant.
    // Frequencies outside the range must give the same result as the nearer end.
    const Case kCases[] = {
        {"lowpass at Nyquist", BiquadFilterType::Lowpass, kNyquist, 1.0f, 1.0},
        {"lowpass above Nyquist", BiquadFilterType::Lowpass, 20000.0f, 1.0f, 1.0, kOctaveUp},
        {"lowpass at 0", BiquadFilterType::Lowpass, 0.0f, 1.0f, 0.0},
        {"lowpass below 0", BiquadFilterType::Lowpass, -100.0f, 1.0f, 0.0},
        {"highpass at Nyquist", BiquadFilterType::Highpass, kNyquist, 1.0f, 0.0},
        {"highpass above Nyquist", BiquadFilterType::Highpass, 20000.0f, 1.0f, 0.0, kOctaveUp},
        {"highpass at 0", BiquadFilterType::Highpass, 0.0f, 1.0f, 1.0},
        {"highpass below 0", BiquadFilterType::Highpass, -100.0f, 1.0f, 1.0},
        {"bandpass Q 0", BiquadFilterType::Bandpass, 1000.0f, 0.0f, 1.0},
        {"bandpass at 0", BiquadFilterType::Bandpass, 0.0f, 1.0f, 0.0},
        {"bandpass above Nyquist", BiquadFilterType::Bandpass, 20000.0f, 1.0f, 0.0, kOctaveUp},
        {"notch Q 0", BiquadFilterType::Notch, 1000.0f, 0.0f, 0.0},
        {"notch at Nyquist", BiquadFilterType::Notch, kNyquist, 1.0f, 1.0},
        {"notch at 0", BiquadFilterType::Notch, 0.0f, 1.0f, 1.0},
        {"allpass Q 0", BiquadFilterType::Allpass, 1000.0f, 0.0f, -1.0},
        {"allpass negative Q", BiquadFilterType::Allpass, 1000.0f, -2.0f, -1.0},
        {"allpass above Nyquist", BiquadFilterType::Allpass, 20000.0f, 1.0f, 1.0, kOctaveUp},
        {"peaking Q 0", BiquadFilterType::Peaking, 1000.0f, 0.0f, a2},
        {"peaking at 0", BiquadFilterType::Peaking, 0.0f, 1.0f, 1.0},
        {"peaking above Nyquist", BiquadFilterType::Peaking, 20000.0f, 1.0f, 1.0, kOctaveUp},
        {"lowshelf at Nyquist", BiquadFilterType::Lowshelf, kNyquist, 1.0f, a2},
        {"lowshelf above Nyquist", BiquadFilterType::Lowshelf, 20000.0f, 1.0f, a2, kOctaveUp},
        {"lowshelf at 0", BiquadFilterType::Lowshelf, 0.0f, 1.0f, 1.0},
        {"highshelf at Nyquist", BiquadFilterType::Highshelf, kNyquist, 1.0f, 1.0},
        {"highshelf at 0", BiquadFilterType::Highshelf, 0.0f, 1.0f, a2},
        {"highshelf below 0", BiquadFilterType::Highshelf, -100.0f, 1.0f, a2},
    };
    for (const Case& c : kCases) {
        const BiquadCoefficients k = makeKernel(c.type, c.frequency, c.q, 6.0f, c.detune).coefficients(0);
        EXPECT_NEAR(k.b0, c.gain, 1e-12) << c.name;
        // These four must be exactly 0, not just small: then no earlier input or output
        // contributes and the filter is a pure multiplication by b0.
        EXPECT_EQ(k.b1, 0.0) << c.name;
        EXPECT_EQ(k.b2, 0.0) << c.name;
        EXPECT_EQ(k.a1, 0.0) << c.name;
        EXPECT_EQ(k.a2, 0.0) << c.name;
    }
}

TEST(BiquadKernel, DefaultLowpassUsesQInDecibels) {
    const BiquadCoefficients k = makeKernel(BiquadFilterType::Lowpass, 350.0f, 1.0f, 0.0f).coefficients(0);
    const double w = kPi * 350.0 / 24000.0;
    // The default Q of 1 is 1 dB, a linear 1.122. Reading it as a linear 1 would change alpha and
    // fail both checks.
    const double alpha = std::sin(w) / (2.0 * std::pow(10.0, 1.0 / 20.0));
    EXPECT_NEAR(k.a2, (1.0 - alpha) / (1.0 + alpha), 1e-15);
    EXPECT_NEAR(k.b0, (1.0 - std::cos(w)) / 2.0 / (1.0 + alpha), 1e-15);
}

TEST(BiquadKernel, DetuneOf1200CentsDoublesTheFrequency) {
    const BiquadCoefficients detuned =
        makeKernel(BiquadFilterType::Bandpass, 1000.0f, 2.0f, 0.0f, 1200.0f).coefficients(0);
    const BiquadCoefficients doubled = makeKernel(BiquadFilterType::Bandpass, 2000.0f, 2.0f, 0.0f).coefficients(0);
    EXPECT_NEAR(detuned.a1, doubled.a1, 1e-12);
    EXPECT_NEAR(detuned.b0, doubled.b0, 1e-12);
}

TEST(BiquadKernel, UnknownTypeKeepsTheCoefficients) {
    BiquadKernel kernel = makeKernel(BiquadFilterType::Lowpass, 1000.0f, 1.0f, 0.0f);
    const BiquadCoefficients before = kernel.coefficients(0);
    float f = 5000.0f, q = 1.0f, g = 0.0f, d = 0.0f;
    // The frequency differs from the 1000 Hz of the existing set, so recomputing the lowpass by
    // mistake would show up in a1.
    kernel.updateCoefficients(static_cast<BiquadFilterType>(8), kSampleRate, BiquadParamValues{&f, &q, &g, &d}, 1);
    EXPECT_EQ(kernel.coefficients(0).a1, before.a1);
}

TEST(BiquadKernel, TailEstimateCoversTheAudibleImpulseResponse) {
    // A new kernel rings forever until it has coefficients.
    EXPECT_TRUE(std::isinf(BiquadKernel().tailTime()));
    struct Case {
        BiquadFilterType type;
        float frequency;
        float q;
    };
    constexpr Case kCases[] = {
        {BiquadFilterType::Lowpass, 350.0f, 1.0f},   {BiquadFilterType::Lowpass, 50.0f, 20.0f},
        {BiquadFilterType::Highpass, 5000.0f, 0.0f}, {BiquadFilterType::Bandpass, 200.0f, 30.0f},
        {BiquadFilterType::Peaking, 1000.0f, 4.0f},  {BiquadFilterType::Lowshelf, 100.0f, 1.0f},
    };
    for (const Case& c : kCases) {
        BiquadKernel kernel = makeKernel(c.type, c.frequency, c.q, 6.0f);
        const double tail = kernel.tailTime();
        ASSERT_TRUE(std::isfinite(tail));
        ASSERT_GE(tail, 0.0);
        ASSERT_LE(tail, 30.0);
        // Render the impulse response: past the estimate it stays below -90 dB.
        const int tailFrames = static_cast<int>(std::ceil(tail * kSampleRate));
        // Rounds to whole quanta and leaves at least 39 of them after the estimated tail. A tail
        // of 1000 frames gives 7 + 40 = 47 quanta, or 6016 frames.
        const int total = (tailFrames / kQuantumFrames + 40) * kQuantumFrames;
        std::vector<float> x(total, 0.0f), y(total);
        x[0] = 1.0f;
        for (int start = 0; start < total; start += kQuantumFrames) {
            kernel.process(x.data() + start, y.data() + start, kQuantumFrames);
        }
        float lateMax = 0.0f, earlyMax = 0.0f;
        for (int n = 0; n < total; ++n) {
            // The peak goes to one of two maxima, depending on whether the frame lies past the
            // estimate plus two frames of slack.
            float& peak = n > tailFrames + 2 ? lateMax : earlyMax;
            peak = std::max(peak, std::abs(y[n]));
        }
        // 1 / 32768 is one step of 16-bit audio, and the factor 1.5 leaves the estimate some room.
        EXPECT_LT(lateMax, 1.0f / 32768.0f * 1.5f) << static_cast<int>(c.type) << " " << c.frequency;
        // Guards against a pass by silence: the response must have been audible before the tail
        // ended.
        EXPECT_GT(earlyMax, 1.0f / 32768.0f) << static_cast<int>(c.type) << " " << c.frequency;
    }
}

TEST(BiquadKernel, DoublePoleTailIsFiniteAndBounded) {
    // a1^2 = 4 a2 exactly: a double pole at 0.5 and at -0.5.
    for (double a1 : {-1.0, 1.0}) {
        // For a1 = -1 the denominator is z^2 - z + 0.25 = (z - 0.5)^2. The discriminant is 0 here,
        // the boundary between real and complex poles.
        const BiquadCoefficients c{1.0, 0.0, 0.0, a1, 0.25};
        const double frames = biquadTailFrames(c, 30.0 * kSampleRate);
        EXPECT_TRUE(std::isfinite(frames)) << a1;
        // (n + 1) 0.5^n falls below 2^-15 between frames 19 and 21.
        EXPECT_GT(frames, 15.0) << a1;
        EXPECT_LT(frames, 25.0) << a1;
    }
    // Without feedback a biquad remembers only its last two inputs, so the tail is two frames even
    // though b1 and b2 are 0 here.
    EXPECT_EQ(biquadTailFrames(BiquadCoefficients{1.0, 0.0, 0.0, 0.0, 0.0}, 1e6), 2.0);
}

TEST(BiquadKernel, PerFrameCoefficientsFollowTheFrequencyWithinAQuantum) {
    std::vector<float> frequency(kQuantumFrames), q(kQuantumFrames, 1.0f), gain(kQuantumFrames, 0.0f),
        detune(kQuantumFrames, 0.0f);
    // Rises from 100 Hz at frame 0 to 6450 Hz at frame 127, so no two frames share a frequency.
    for (int i = 0; i < kQuantumFrames; ++i) frequency[i] = 100.0f + 50.0f * i;
    BiquadKernel kernel;
    kernel.updateCoefficients(BiquadFilterType::Lowpass, kSampleRate,
                              BiquadParamValues{frequency.data(), q.data(), gain.data(), detune.data()},
                              kQuantumFrames);
    EXPECT_TRUE(kernel.hasSampleAccurateCoefficients());
    // The first, a middle and the last frame must each match a kernel set up with that frame's
    // frequency as a constant, for example 3300 Hz at frame 64.
    for (int i : {0, 64, 127}) {
        const BiquadCoefficients expected =
            makeKernel(BiquadFilterType::Lowpass, frequency[i], 1.0f, 0.0f).coefficients(0);
        EXPECT_DOUBLE_EQ(kernel.coefficients(i).a1, expected.a1) << i;
    }
}

}  // namespace
}  // namespace lr8::wa
