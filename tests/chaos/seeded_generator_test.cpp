/*
 * Checks the random source behind the recipes: the generator's exact number sequence, how odd
 * seeds are reduced, and how a seed is derived from three numbers. Exact equality is used
 * throughout, since a changed sequence would change what a stored seed produces.
 */
#include "chaos/seeded_generator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/hash4.h"

namespace lr8::chaos {
namespace {

// The first three draws as 32-bit integers, computed from the published algorithm.
struct SequenceCase {
    double seed;
    double first[3];
};

TEST(Mulberry32, ReproducesReferenceSequences) {
    const SequenceCase cases[] = {
        {1, {2693262067, 11749833, 2265367787}},
        {42, {2581720956, 1925393290, 3661312704}},
        {2654435769, {1541420728, 454851044, 2900350524}},
        {4294967295, {3850105811, 813802916, 3073704848}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.seed);
        Generator g = makeMulberry32(c.seed);
        // A draw is a 32-bit integer divided by 2 to the power 32. Multiplying by that power again
        // is exact in a double, so the integers can be compared without a tolerance.
        for (double expected : c.first) EXPECT_EQ(g() * 4294967296.0, expected);
    }
}

TEST(Mulberry32, SeedsReduceLikeToUint32AndZeroBecomesTheGoldenRatio) {
    struct Alias {
        double seed, sameAs;
    };
    // The fraction is cut off first, then the rest is taken modulo 2 to the power 32: 7.9 becomes
    // 7, -1 wraps to 4294967295, and three times the modulus leaves 0. Whatever ends at 0,
    // including -0.5, NaN and the infinities, uses the replacement seed.
    const Alias aliases[] = {
        {0, 2654435769}, {NAN, 2654435769}, {INFINITY, 2654435769}, {-INFINITY, 2654435769},
        {4294967296.0 * 3, 2654435769}, {7.9, 7}, {-1, 4294967295}, {-0.5, 2654435769},
    };
    for (const Alias& a : aliases) {
        SCOPED_TRACE(a.seed);
        Generator g = makeMulberry32(a.seed), h = makeMulberry32(a.sameAs);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(g(), h());
    }
}

TEST(Mulberry32, CopiesShareOneState) {
    Generator reference = makeMulberry32(99);
    const double first = reference(), second = reference();
    Generator original = makeMulberry32(99);
    Generator copy = original;
    // The draw from the copy advances the original as well, which therefore continues with the
    // second value and does not repeat the first.
    EXPECT_EQ(copy(), first);
    EXPECT_EQ(original(), second);
}

TEST(Mulberry32, DrawsStayBelowOne) {
    Generator g = makeMulberry32(5);
    for (int i = 0; i < 100000; ++i) {
        const double x = g();
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 1);
    }
}

TEST(DeriveSeed, IsTheHashScaledToAWhole32BitNumber) {
    const double purposes[][3] = {{7, 41072, 0}, {7, 41072, 2}, {7, 1, 4606}, {7, 1, 4607}, {0, 0, 23057},
                                  {123456, 94, 2}};
    for (const auto& p : purposes) {
        const double seed = deriveSeed(p[0], p[1], p[2]);
        // The floor keeps the seed a whole number, so the generator's own reduction to 32 bits
        // loses nothing of it.
        EXPECT_EQ(seed, std::floor(model::hash4(p[0], p[1], p[2], 805381) * 4294967296.0));
        EXPECT_EQ(seed, deriveSeed(p[0], p[1], p[2]));
        EXPECT_GE(seed, 0);
        EXPECT_LE(seed, 4294967295.0);
    }
    // The first rhythm recipe and the first melody recipe run on different streams.
    EXPECT_NE(deriveSeed(7, 1, 4606), deriveSeed(7, 1, 4607));
}

}  // namespace
}  // namespace lr8::chaos
