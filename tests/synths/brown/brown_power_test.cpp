/*
 * Compares brownInverseRootOfOnePlus(x), which computes (1 + x) to the power -0.4, with a long
 * double reference over its range and at the points where its evaluation changes.
 */
#include "synths/brown/brown_power.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace lr8::synths {
namespace {

double relativeError(double x) {
    // x is widened before 1 is added, since a double sum would lose most digits of an x near 1e-12
    // where long double is the wider type.
    const long double exact = std::pow(1.0L + static_cast<long double>(x), -0.4L);
    return static_cast<double>(std::fabs((brownInverseRootOfOnePlus(x) - exact) / exact));
}

TEST(BrownPower, StaysWithinItsErrorBoundOverTheWholeRange) {
    std::vector<double> xs;
    // Growing by 0.3 percent a step gives about 240000 points, spread evenly over the magnitudes.
    for (double x = 1e-12; x < 1e300; x *= 1.003) xs.push_back(x);
    // Where the evaluation changes: the series' end, segment edges and centres
    // of 1 + x, each power of two and the five-power cycle of the exponent.
    for (double x : {0.0, 1e-3, std::nextafter(1e-3, 0.0), std::nextafter(1e-3, 1.0)}) xs.push_back(x);
    // Twelve exponents cover the cycle of five twice: raising 1 + x by a factor of 32 scales the
    // result by exactly 1/4.
    for (int e = 0; e < 12; ++e) {
        for (int i = 0; i <= 256; ++i) {
            const double y = std::ldexp(1.0 + i / 256.0, e);
            for (double near : {std::nextafter(y, 0.0), y, std::nextafter(y, 4.0 * y)}) {
                // Just below y = 1 the difference is negative, which lies outside the tested
                // range.
                if (near - 1.0 >= 0.0) xs.push_back(near - 1.0);
            }
        }
    }
    double worst = 0.0, worstAt = 0.0;
    for (double x : xs) {
        const double error = relativeError(x);
        if (error > worst) {
            worst = error;
            worstAt = x;
        }
    }
    EXPECT_LE(worst, 1e-15) << "at x = " << worstAt;
}

TEST(BrownPower, HugeInfiniteAndNanInputs) {
    EXPECT_LE(relativeError(1e300), 1e-15);
    EXPECT_LE(relativeError(1e306), 1e-13) << "past the table's scale";
    EXPECT_EQ(brownInverseRootOfOnePlus(std::numeric_limits<double>::infinity()), 0.0);
    EXPECT_TRUE(std::isnan(brownInverseRootOfOnePlus(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(brownInverseRootOfOnePlus(0.0), 1.0);
}

}  // namespace
}  // namespace lr8::synths
