/*
 * Checks the fdlibm functions against fixed reference results, first for ordinary and extreme
 * arguments and then for infinities and arguments outside the domain.
 */
#include "wa/fdlibm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lr8::wa {
namespace {

// Values whose correctly rounded results are known; fdlibm is accurate to
// below one ulp, so these must match exactly or within one ulp.
TEST(Fdlibm, MatchesKnownValues) {
    // The table holds only functions of one argument, so pow is checked separately below. The exp
    // underflow case lies just past the point, near -745.13, where the result rounds to 0 instead
    // of the smallest subnormal.
    const struct Case {
        const char* name;
        double (*fn)(double);
        double x;
        double expected;
    } cases[] = {
        {"exp(1)", fdlibm::exp, 1.0, 2.718281828459045},
        {"exp(-745.2) underflows to 0", fdlibm::exp, -745.2, 0.0},
        {"expm1(1e-10)", fdlibm::expm1, 1e-10, 1.00000000005e-10},
        {"log(10)", fdlibm::log, 10.0, 2.302585092994046},
        {"tan(1)", fdlibm::tan, 1.0, 1.5574077246549023},
        {"tan(1e22) needs the large reduction", fdlibm::tan, 1e22, -1.628778225606899},
        {"tanh(0.5)", fdlibm::tanh, 0.5, 0.46211715726000974},
        {"tanh(30)", fdlibm::tanh, 30.0, 1.0},
        {"asin(0.5)", fdlibm::asin, 0.5, 0.5235987755982989},
    };
    for (const Case& tc : cases) {
        const double got = tc.fn(tc.x);
        // The tolerance is relative and slightly above 2^-52, so one ulp passes at any magnitude.
        // An expected 0 makes it 0, which demands an exact result.
        EXPECT_NEAR(got, tc.expected, std::fabs(tc.expected) * 2.3e-16) << tc.name;
    }
    EXPECT_DOUBLE_EQ(fdlibm::pow(2.0, 0.5), 1.4142135623730951);
    EXPECT_EQ(fdlibm::pow(2.0, 10.0), 1024.0);
    EXPECT_TRUE(std::isnan(fdlibm::pow(-8.0, 1.0 / 3.0)));  // negative base, fractional power
}

TEST(Fdlibm, EdgeValues) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(fdlibm::log(0.0), -inf);
    EXPECT_TRUE(std::isnan(fdlibm::log(-1.0)));
    EXPECT_TRUE(std::isnan(fdlibm::asin(2.0)));
    EXPECT_EQ(fdlibm::exp(inf), inf);
    EXPECT_EQ(fdlibm::exp(-inf), 0.0);
    EXPECT_EQ(fdlibm::tanh(-inf), -1.0);
}

}  // namespace
}  // namespace lr8::wa
