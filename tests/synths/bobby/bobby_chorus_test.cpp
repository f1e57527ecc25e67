#include "synths/bobby/bobby_chorus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "synths/bobby/bobby_calibration.h"

#include "support/render_rate.h"

namespace lr8::synths {
namespace {

using test::kSampleRate;

// Fed a rising ramp, a tap reads the ramp minus its delay in samples, so
// left + right shows the sum of the two delays and left - right their gap.
TEST(BobbyChorus, TapsOfModesOneAndTwoSweepInOppositeDirections) {
    const BobbyCalibration cal;
    struct Case {
        double mode;
        double delaySumMs;
    };
    const Case cases[] = {{1.0 / 3, 3.29 + 3.56}, {2.0 / 3, 3.38 + 3.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        BobbyChorus chorus(kSampleRate);
        chorus.beginBlock(1.0, c.mode, 0.0, cal);
        double sumLow = 1e300, sumHigh = -1e300, gapLow = 1e300, gapHigh = -1e300;
        for (int n = 0; n < 3 * 48000; ++n) {
            double left, right;
            chorus.process(n, left, right);
            if (n < 4800) continue;
            const double sum = left + right - 2.0 * (cal.chorusWet + 0.707) * n;
            const double gap = (left - right) / cal.chorusWet;
            sumLow = std::min(sumLow, sum);
            sumHigh = std::max(sumHigh, sum);
            gapLow = std::min(gapLow, gap);
            gapHigh = std::max(gapHigh, gap);
        }
        // The delays add up to a constant...
        EXPECT_LT(sumHigh - sumLow, 0.05);
        // ...while their difference swings by twice the 2.16 ms triangle on each tap.
        EXPECT_NEAR((gapHigh - gapLow) / kSampleRate * 1000.0, 4 * 2.16, 0.05);
        // ...namely the two centre delays plus the ramp lag of each tap's low-pass.
        const double tapCoef = 1.0 - std::exp(-2.0 * std::numbers::pi * cal.chorusLp / kSampleRate);
        const double lagSamples = (1.0 - tapCoef) / tapCoef;
        const double meanSum = -(sumLow + sumHigh) / 2.0 / cal.chorusWet - 2.0 * lagSamples;
        EXPECT_NEAR(meanSum / kSampleRate * 1000.0, c.delaySumMs, 0.001);
    }
}

TEST(BobbyChorus, DualModeGivesTheSameSignalOnBothSides) {
    const BobbyCalibration cal;
    BobbyChorus chorus(kSampleRate);
    chorus.beginBlock(1.0, 1.0, 1.0, cal);  // with the noise on, too
    for (int n = 0; n < 9600; ++n) {
        double left, right;
        chorus.process(std::sin(n * 0.05), left, right);
        ASSERT_EQ(left, right) << n;
    }
}

}  // namespace
}  // namespace lr8::synths
