#include "synths/brown/brown_curves.h"

#include <cmath>
#include <latch>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "synths/brown/brown_core.h"

namespace lr8::synths {
namespace {

// Kept first in the file: in its own process (as ctest runs it) these threads
// are the first readers of the curves built on first use. They all get the
// one finished set, whichever of them builds it; under ThreadSanitizer a
// build that is not guarded shows up as a race.
TEST(BrownCurves, LateCurvesAreBuiltOnceWhenThreadsReadFirstTogether) {
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<const BrownLateCurves*> seen(kThreads, nullptr);
    std::vector<double> resonanceAtOne(kThreads, 0.0), driveAtHalf(kThreads, 0.0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            if (t % 2 == 1) BrownCore core;  // a core builds them too
            const BrownLateCurves& late = brownLateCurves();
            seen[t] = &late;
            resonanceAtOne[t] = late.resonanceGain.at(1.0);
            driveAtHalf[t] = late.distortionDrive.at(0.5);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(seen[t], &brownLateCurves());
        EXPECT_EQ(resonanceAtOne[t], 5.68);
        EXPECT_EQ(driveAtHalf[t], 4.75);
    }
    EXPECT_EQ(brownLateCurves().shortGlideFactor.xs.size(), 5u);
}

TEST(BrownCurves, ReadsMeasuredPointsAndInterpolatesInTheirDomain) {
    const BrownCurves& curves = brownCurves();
    struct Case {
        const char* name;
        const CurveTable& curve;
        double x;
        double expected;
    };
    const Case cases[] = {
        {"attack shape at 0.1", curves.attackShape, 0.1, 0.871},
        {"attack shape at 1", curves.attackShape, 1.0, 0.01},
        {"cutoff at 0.3", curves.cutoff, 0.3, 47.9},
        {"cutoff at 1", curves.cutoff, 1.0, 20569.0},
        {"cutoff between 0.625 and 0.65", curves.cutoff, 0.6375, std::sqrt(788.5 * 978.3)},
        {"cutoff held below 0.3", curves.cutoff, 0.1, 47.9},
        {"short attack at 0", curves.shortAttackTime, 0.0, 0.00097917},
        {"attack time at 0.15", curves.attackTime, 0.15, 0.0606},
        {"release time at 1", curves.releaseTime, 1.0, 13.72},
        {"LFO rate at the last ramp point", curves.lfoRate, 1.0, 30.0},
        {"LFO rate at 0.025", curves.lfoRate, 0.025, 0.112},
        {"DCO LFO depth halfway 0.05..0.1", curves.dcoLfoDepth, 0.075, (4.798 + 21.77) / 2},
        {"pulse width at 0.55", curves.pulseWidth, 0.55, 0.25},
        {"glide B at 0.95", curves.glideB, 0.95, 1.95},
        {"resonance gain at 1", brownLateCurves().resonanceGain, 1.0, 5.68},
        {"distortion drive at 0.5", brownLateCurves().distortionDrive, 0.5, 4.75},
        {"linear glide between 0 and 0.3", brownLateCurves().linearGlideTime, 0.15, std::sqrt(0.0117 * 0.0961)},
        {"high-cutoff cents flat region", brownLateCurves().highCutoffCents, 10.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve.at(c.x), c.expected, 1e-9 * std::max(1.0, std::fabs(c.expected)));
    }
}

TEST(BrownCurves, RegularRampsUseTheProductOfIndexAndStep) {
    // x = i * 0.05 makes the fourth point 0.15000000000000002, not 0.15.
    EXPECT_EQ(brownCurves().pulseWidth.xs[3], 3 * 0.05);
    EXPECT_EQ(brownCurves().lfoRate.xs.size(), 41u);
    EXPECT_EQ(brownCurves().attackShape.xs.back(), 10 * 0.1);
}

TEST(BrownCurves, LogSegmentWithAZeroPointIsReadLinearly) {
    const CurveTable curve{{0.0, 1.0, 2.0}, {0.0, 10.0, 40.0}, true};
    EXPECT_DOUBLE_EQ(curve.at(0.5), 5.0);               // y0 = 0: linear
    EXPECT_DOUBLE_EQ(curve.at(1.5), std::sqrt(400.0));  // both above 0: log domain
    const CurveTable negative{{0.0, 1.0}, {-1.0, 10.0}, true};
    EXPECT_DOUBLE_EQ(negative.at(0.5), 4.5);  // y0 below 0: linear
}

TEST(BrownCurves, AttackShapeReadBackwardsInvertsTheCurve) {
    struct Case {
        double y;
        double x;
    };
    const Case cases[] = {
        {0.871, 0.1},                 // on a point
        {(0.871 + 0.734) / 2, 0.15},  // halfway along a segment
        {1.5, 0.0},                   // above the first y
        {1.0, 0.0},
        {0.01, 1.0},   // the last y
        {0.001, 1.0},  // below it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_NEAR(attackShapePosition(c.y), c.x, 1e-12);
    }
    for (double x = 0.0; x <= 1.0; x += 0.037) {
        EXPECT_NEAR(attackShapePosition(brownCurves().attackShape.at(x)), x, 1e-12);
    }
}

TEST(BrownCurves, DecayDipRowsFollowTheSustainCoordinate) {
    // Row values at D = 0.5 (column 11): amplitude rows 0.065, 0.09, 0.14;
    // time rows 0.01172, 0.01706, 0.02678.
    struct Case {
        double sustain;
        double amplitude;
        double time;
    };
    const Case cases[] = {
        {0.0, 0.065, 0.01172},                                 // row 0 alone
        {0.125, (0.065 + 0.09) / 2, (0.01172 + 0.01706) / 2},  // halfway rows 0 and 1
        {0.25, 0.09, 0.01706},                                 // row 1 alone
        {0.375, (0.09 + 0.14) / 2, (0.01706 + 0.02678) / 2},
        {0.5, 0.14, 0.02678},    // row 2 alone
        {0.9, 0.14, 0.02678},    // clamped to 0.5
        {-1.0, 0.065, 0.01172},  // clamped to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sustain);
        EXPECT_NEAR(decayDipAmplitude(0.5, c.sustain), c.amplitude, 1e-12);
        EXPECT_NEAR(decayDipTime(0.5, c.sustain), c.time, 1e-12);
    }
}

TEST(BrownCurves, DecayDipColumnsFollowTheKnobGrid) {
    struct Case {
        double decay;
        double amplitudeRow0;
    };
    const Case cases[] = {
        {0.0, 0.03},  {0.075, (0.03 + 0.04) / 2},  // between grid points 0.05 and 0.1
        {0.1, 0.04},  {0.925, 0.07},
        {1.0, 0.07},  {2.0, 0.07},  // clamped
        {-1.0, 0.03},               // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decay);
        EXPECT_NEAR(decayDipAmplitude(c.decay, 0.0), c.amplitudeRow0, 1e-12);
    }
}

TEST(BrownCurves, LfoSyncLengthsSpanSixtyFourBeatsToASixth) {
    EXPECT_EQ(lfoSyncBeats(0), 64.0);
    EXPECT_EQ(lfoSyncBeats(20), 5.3333333);
    EXPECT_EQ(lfoSyncBeats(40), 0.1666667);
    EXPECT_EQ(lfoSyncBeats(-3), 64.0);
    EXPECT_EQ(lfoSyncBeats(99), 0.1666667);
}

TEST(BrownCurves, CutoffCorrectionRowsAtTheExtremesAndBetween) {
    struct Case {
        double log2Cutoff;
        double resonance;
        double at48k;
        double at96k;
    };
    const Case cases[] = {
        {4.0, 0.9, 0.0, 0.0},        // below 31 Hz: row 0
        {4.95957, 1.0, 0.0, 0.0},    // on the first breakpoint
        {14.5, 1.0, -0.44, -19.08},  // above 13.2 kHz: row 9
        {14.5, 0.5, -37.4, -37.3},
        {14.5, 0.0, 0.0, 0.0},
        {14.5, 0.73, (-37.4 - 37.13) / 2, -37.3},  // between columns 0.72 and 0.74
        {5.58165, 0.6, -3.13, -3.23},              // rows 1 and 2 are equal
        {(8.06806 + 9.31181) / 2, 0.6, (-3.13 - 1.29) / 2, (-3.23 - 1.24) / 2},
        {10.0, -1.0, 0.0, 0.0},  // resonance below the grid: column 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log2Cutoff);
        SCOPED_TRACE(c.resonance);
        EXPECT_NEAR(cutoffCorrection48k(c.log2Cutoff, c.resonance), c.at48k, 1e-9);
        EXPECT_NEAR(cutoffCorrection96k(c.log2Cutoff, c.resonance), c.at96k, 1e-9);
    }
}

}  // namespace
}  // namespace lr8::synths
