/*
 * Measures the fast math functions against the standard library. Ordinary arguments are swept over
 * dense grids with an error limit for each range, while infinities, NaN, overflow and underflow
 * are tried one by one. A last test asks for exact results where symmetry or quarter turns allow
 * them.
 */
#include "synths/dsp/fast_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

namespace lr8::synths {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Points spread evenly over [low, high] plus the ends, and the same range on
// a logarithmic grid when it is one-signed, so tiny and huge values both get
// their share.
std::vector<double> samplePoints(double low, double high) {
    std::vector<double> points;
    constexpr int kCount = 200001;
    for (int i = 0; i < kCount; ++i) points.push_back(low + (high - low) * i / (kCount - 1));
    // The logarithmic grid needs a positive low, as it multiplies by powers of high / low. From
    // 1e-300 to 1 the even grid already jumps to 5e-6 at its second point and would miss nearly
    // all the tiny values.
    if (low > 0.0) {
        for (int i = 0; i < kCount; ++i) points.push_back(low * std::pow(high / low, double(i) / (kCount - 1)));
    }
    return points;
}

// One function, the range it is swept over and the error it may show there.
struct Case {
    const char* name;
    double (*fast)(double);
    double (*reference)(double);
    double low, high;
    bool relative;  // error relative to the reference, else absolute
    double largestError;
};

// Dropping whole turns first keeps the rounding error of pi from growing with t: 2.75 becomes
// -0.25, whose sine is -1.
double sinTurnsReference(double t) {
    // Exact turns away from the reduction: sin(2 pi t) with t brought into [-0.5, 0.5).
    return std::sin(2.0 * std::numbers::pi * (t - std::round(t)));
}

TEST(FastMath, StaysWithin1e14OfTheLibraryOverItsRanges) {
    using F = double (*)(double);
    // F(...) picks the double overload of the library function. The exp limits grow with the
    // argument, because a relative error d in a scaled exponent becomes about x * d in the result:
    // 4e-16 turns into 1.6e-14 at 40. Sine ranges that cross its zeros use absolute error, since
    // dividing by a reference near 0 would inflate it.
    const Case cases[] = {
        {"exp2", fastExp2, F(std::exp2), -1000.0, 1000.0, true, 4e-16},
        {"exp2 near 0", fastExp2, F(std::exp2), -1e-3, 1e-3, true, 4e-16},
        {"exp", fastExp, F(std::exp), -700.0, 700.0, true, 4e-16 * 700},
        {"exp audio range", fastExp, F(std::exp), -40.0, 40.0, true, 4e-16 * 40},
        {"tanh", fastTanh, F(std::tanh), -25.0, 25.0, true, 1e-14},
        {"tanh tiny", fastTanh, F(std::tanh), 1e-300, 1.0, true, 1e-14},
        {"tanh large", fastTanh, F(std::tanh), 1.0, 1e6, true, 6e-16},
        {"sin", fastSin, F(std::sin), -200.0, 200.0, false, 2e-15},
        {"sin tiny", fastSin, F(std::sin), 1e-300, 1.0, true, 2e-15},
        {"sin far", fastSin, F(std::sin), 1e5, 1e6, false, 2e-15},
        {"sin turns", fastSinTurns, sinTurnsReference, -3.0, 3.0, false, 2e-15},
        {"sin turns tiny", fastSinTurns, sinTurnsReference, 1e-300, 1e-3, true, 2e-15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double worst = 0.0, worstAt = 0.0;
        for (double x : samplePoints(c.low, c.high)) {
            const double expected = c.reference(x);
            const double error = std::fabs(c.fast(x) - expected) / (c.relative ? std::fabs(expected) : 1.0);
            if (!(error <= worst)) {
                worst = error;
                worstAt = x;
            }
        }
        EXPECT_LE(worst, c.largestError) << "at " << worstAt;
    }
}

TEST(FastMath, SpecialValuesMatchTheLibrary) {
    using F = double (*)(double);
    const struct {
        const char* name;
        F fast, reference;
    } functions[] = {
        {"exp2", fastExp2, F(std::exp2)},
        {"exp", fastExp, F(std::exp)},
        {"tanh", fastTanh, F(std::tanh)}, {"sin", fastSin, F(std::sin)},
    };
    for (const auto& f : functions) {
        SCOPED_TRACE(f.name);
        // For exp2, 1023.5 is still finite, -1030 gives a subnormal result, and 2000 and -2000 run
        // over to infinity and under to 0.
        for (double x : {0.0, -0.0, kInf, -kInf, 1023.5, -1030.0, 2000.0, -2000.0}) {
            const double expected = f.reference(x);
            const double got = f.fast(x);
            // The sine of an infinity is NaN, which equals nothing, so it has to be tested apart.
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(got)) << x;
            } else {
                // Infinities compare equal; the sign of a zero result is not kept.
                if (got != expected) {
                    EXPECT_NEAR(got, expected, std::fabs(expected) * 1e-15) << x;
                    EXPECT_EQ(std::signbit(got), std::signbit(expected)) << x;
                }
            }
        }
        EXPECT_TRUE(std::isnan(f.fast(kNaN)));
    }
    EXPECT_TRUE(std::isnan(fastSinTurns(kNaN)));
}

TEST(FastMath, TanhIsOddAndBoundedAndSinTurnsHitsItsQuarters) {
    for (double x : samplePoints(1e-12, 40.0)) {
        // Only positive points are sampled; exact oddness carries the upper bound over to the
        // negative side.
        ASSERT_EQ(fastTanh(-x), -fastTanh(x)) << x;
        ASSERT_LE(fastTanh(x), 1.0) << x;
    }
    // Quarter turns land exactly where the sine is 0 or +-1.
    const struct {
        double turns, sine;
    } quarters[] = {{0.0, 0.0}, {0.25, 1.0}, {0.5, 0.0}, {0.75, -1.0}, {-0.25, -1.0}, {2.25, 1.0}};
    // No tolerance here: std::sin of a rounded pi gives about 1.2e-16, whereas half a turn is an
    // exact double and can give a true 0.
    for (const auto& q : quarters) EXPECT_EQ(std::fabs(fastSinTurns(q.turns) - q.sine), 0.0) << q.turns;
}

}  // namespace
}  // namespace lr8::synths
