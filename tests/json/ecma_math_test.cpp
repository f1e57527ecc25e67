/*
 * Pins mathMax, mathMin, mathRound and mathPow to ECMAScript's answers at the edges where plain
 * C++ gives other ones, such as NaN and signed zeros. Each test walks a table of operands with the
 * expected result and compares through same(), with the operands in the trace so that a failure
 * names its row.
 */
#include "json/ecma_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace lr8::json {
namespace {

// Same double, the sign of zero and NaN included.
bool same(double a, double b) {
    // NaN compares unequal even to itself, so a pair of NaNs is matched here, whatever their bits.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    // 0.0 == -0.0 holds, so the sign bits must agree as well.
    return a == b && std::signbit(a) == std::signbit(b);
}

struct BinaryCase {
    double a, b, expected;
};

TEST(MathMax, FollowsEcmaScript) {
    const BinaryCase cases[] = {
        {1, 2, 2},
        {2, 1, 2},
        {-1, -2, -1},
        {0.0, -0.0, 0.0},
        {-0.0, 0.0, 0.0},
        {-0.0, -0.0, -0.0},
        {NAN, 1, NAN},
        {1, NAN, NAN},
        {INFINITY, NAN, NAN},
        {-INFINITY, 5, 5},
        {INFINITY, 5, INFINITY},
    };
    for (const BinaryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        EXPECT_PRED2(same, mathMax(c.a, c.b), c.expected);
    }
}

TEST(MathMin, FollowsEcmaScript) {
    const BinaryCase cases[] = {
        {1, 2, 1},        {2, 1, 1},     {-1, -2, -2},  {0.0, -0.0, -0.0},     {-0.0, 0.0, -0.0},
        {0.0, 0.0, 0.0},  {NAN, 1, NAN}, {1, NAN, NAN}, {-INFINITY, NAN, NAN}, {-INFINITY, 5, -INFINITY},
        {INFINITY, 5, 5},
    };
    for (const BinaryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        EXPECT_PRED2(same, mathMin(c.a, c.b), c.expected);
    }
}

struct RoundCase {
    double x, expected;
};

TEST(MathRound, RoundsHalvesUpwards) {
    // Halves go towards positive infinity: -2.5 gives -2, where std::round gives -3. The shortcut
    // floor(x + 0.5) fails for 0.49999999999999994, whose sum rounds to 1, and for
    // 4503599627370497, whose sum rounds to the next even integer.
    const RoundCase cases[] = {
        {0.5, 1},
        {1.5, 2},
        {2.5, 3},
        {-0.5, -0.0},
        {-1.5, -1},
        {-2.5, -2},
        {0.49999999999999994, 0},
        {-0.2, -0.0},
        {0.2, 0},
        {-0.7, -1},
        {2.4, 2},
        {-0.0, -0.0},
        {0.0, 0.0},
        {4503599627370497.0, 4503599627370497.0},
        {-4503599627370497.0, -4503599627370497.0},
        {INFINITY, INFINITY},
        {-INFINITY, -INFINITY},
        {NAN, NAN},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_PRED2(same, mathRound(c.x), c.expected);
    }
}

TEST(MathPow, FollowsEcmaScriptEdgeCases) {
    // C's pow gives 1 for base 1 with any exponent and for -1 with an infinite one; ECMAScript
    // wants NaN there.
    const BinaryCase cases[] = {
        {2, 10, 1024},
        {3, 0.5, std::sqrt(3.0)},
        {1.8, -1.5, std::pow(1.8, -1.5)},
        {1, INFINITY, NAN},
        {1, -INFINITY, NAN},
        {-1, INFINITY, NAN},
        {-1, -INFINITY, NAN},
        {1, NAN, NAN},
        {NAN, NAN, NAN},
        {NAN, 0, 1},
        {2, -0.0, 1},
        {-3, 2, 9},
        {NAN, 2, NAN},
        {INFINITY, 0.5, INFINITY},
        {-INFINITY, 0.5, INFINITY},
        {-0.0, 0.5, 0.0},
        {-4, 0.5, NAN},
        {0.5, INFINITY, 0},
        {2, INFINITY, INFINITY},
        {-0.0, -1, -INFINITY},
        {-8, 1.0 / 3.0, NAN},
    };
    for (const BinaryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " ** " << c.b);
        EXPECT_PRED2(same, mathPow(c.a, c.b), c.expected);
    }
}

}  // namespace
}  // namespace lr8::json
