/*
 * Drives the distortion one sample at a time: settings() turns an amount into a Settings value,
 * and process() runs a sample through an object that keeps filter history between calls. The cases
 * cover the dry path, the settled level at several amounts and the largest output for loud input.
 * Exact comparisons are used where the dry path must not alter a single bit.
 */
#include "synths/brown/brown_distortion.h"

#include <cmath>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

namespace lr8::synths {
namespace {

std::vector<double> testSignal() {
    std::vector<double> x(512);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 0.7 * std::sin(0.05 * static_cast<double>(i));
    return x;
}

TEST(BrownDistortion, ZeroAmountIsBitTransparentAndMovesNoHistory) {
    const BrownDistortion::Settings off = BrownDistortion::settings(0.0);
    const BrownDistortion::Settings on = BrownDistortion::settings(0.5);
    BrownDistortion used, fresh;
    for (double x : testSignal()) EXPECT_EQ(used.process(x, off), x);
    // The first loop ran with amount 0, so any history it left behind would make these outputs
    // differ from those of the fresh object.
    for (double x : testSignal()) EXPECT_EQ(used.process(x, on), fresh.process(x, on));
}

TEST(BrownDistortion, FullyWetFromPointTwo) {
    // A held input of 1 drives every 4x value into the clip level, so the wet
    // output settles at 0.0833 times the kernel's sum.
    constexpr double kernelSum = 2.0 * (0.00261530901 + 0.00252459504 - 0.00333421823 - 0.0153444562 - 0.0263660325 -
                                        0.0225179463 + 0.00939923074 + 0.0714795821 + 0.148742982 + 0.213445174) +
                                 0.238711562;
    // The kernel sums to 1 within 2e-9, so wet is about 0.0833. At amount 0.1 half of the dry
    // input remains: 0.5 + 0.5 * 0.0833 = 0.54165.
    const double wet = 0.0833 * kernelSum;
    struct Case {
        double amount;
        double settled;
    };
    const Case cases[] = {{0.2, wet}, {0.7, wet}, {1.0, wet}, {0.1, 0.5 + 0.5 * wet}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        const BrownDistortion::Settings s = BrownDistortion::settings(c.amount);
        BrownDistortion d;
        double y = 0.0;
        for (int i = 0; i < 64; ++i) y = d.process(1.0, s);
        EXPECT_NEAR(y, c.settled, 1e-12);
    }
}

TEST(BrownDistortion, OutputStaysBoundedForLoudInput) {
    const BrownDistortion::Settings s = BrownDistortion::settings(1.0);
    BrownDistortion d;
    for (double x : testSignal()) {
        const double y = d.process(40.0 * x, s);
        // The absolute values of the kernel's coefficients sum to about 1.27, so filtering values
        // at the clip level can overshoot 0.0833 by that factor at worst.
        ASSERT_LE(std::fabs(y), 0.0833 * 1.3);
    }
}

}  // namespace
}  // namespace lr8::synths
