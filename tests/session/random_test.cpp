/*
 * Pins the random source to exact values for zero seeds, to its range over many draws, and to one
 * state shared by copied function objects.
 */
#include "session/random.h"

#include <gtest/gtest.h>

namespace lr8 {
namespace {

TEST(Random, ZeroSeedWordsGiveTheReferenceSequence) {
    Random random(0, 0);
    EXPECT_EQ(random.s0, 0xe220a8397b1dcdafULL);
    EXPECT_EQ(random.s1, 0xf161346224370df2ULL);
    EXPECT_DOUBLE_EQ(random.next(), 0.005334984838324508);
    EXPECT_DOUBLE_EQ(random.next(), 0.8732232975834157);
    EXPECT_DOUBLE_EQ(random.next(), 0.9663411282874985);
}

TEST(Random, NumbersStayInTheHalfOpenUnitInterval) {
    Random random;
    for (int i = 0; i < 100000; ++i) {
        const double x = random.next();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
    }
}

TEST(Random, CopiesOfTheFunctionShareOneSequence) {
    // Drawing from a, b, then a gives the first, second and third numbers; a b with its own state
    // would repeat the first.
    std::function<double()> a = makeRandomFunction(std::make_shared<Random>(0, 0));
    std::function<double()> b = a;
    EXPECT_DOUBLE_EQ(a(), 0.005334984838324508);
    EXPECT_DOUBLE_EQ(b(), 0.8732232975834157);
    EXPECT_DOUBLE_EQ(a(), 0.9663411282874985);
}

}  // namespace
}  // namespace lr8
