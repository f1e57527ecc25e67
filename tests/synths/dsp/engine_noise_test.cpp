/*
 * Checks one known step of the noise generator, then the range and mean of 100000 further values.
 */
#include "synths/dsp/engine_noise.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace lr8::synths {
namespace {

TEST(EngineNoise, StepsTheCongruentialStateIntoMinusOneToOne) {
    EngineNoise noise(0u);
    // s = 1013904223 after the first step.
    EXPECT_DOUBLE_EQ(noise.next(), (1013904223u >> 8) / 8388608.0 - 1.0);
    double low = 1.0, high = -1.0, mean = 0.0;
    for (int i = 0; i < 100000; ++i) {
        const double x = noise.next();
        low = std::min(low, x);
        high = std::max(high, x);
        mean += x / 100000.0;
    }
    EXPECT_GE(low, -1.0);
    // The upper bound is strict: the largest 24-bit value gives 16777215 / 8388608 - 1, just under
    // 1.
    EXPECT_LT(high, 1.0);
    EXPECT_LT(low, -0.999);
    EXPECT_GT(high, 0.999);
    EXPECT_NEAR(mean, 0.0, 0.01);
}

}  // namespace
}  // namespace lr8::synths
