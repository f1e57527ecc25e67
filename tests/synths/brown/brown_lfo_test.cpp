/*
 * Checks the LFO's rate, waves and limits by stepping it with a fixed sample period.
 * BrownLfo::settings turns knob positions and tempo into a frequency, a wave and an inversion
 * flag, and step() advances the phase and reports each wrap. The timing tests count those wraps,
 * while the wave tests read value() and filterValue() at known phases. Each LFO is given its
 * sample period before the first step.
 */
#include "synths/brown/brown_lfo.h"

#include <cmath>

#include <gtest/gtest.h>

namespace lr8::synths {
namespace {

int countWraps(BrownLfo& lfo, const BrownLfo::Settings& s, double seconds, double dt) {
    int wraps = 0;
    // The cast drops a partial last step, so the count never runs past the given time.
    const auto steps = static_cast<long>(seconds / dt);
    for (long i = 0; i < steps; ++i) wraps += lfo.step(s, dt) ? 1 : 0;
    return wraps;
}

TEST(BrownLfo, TempoSyncSpansSixtyFourBeatsToASixthOfABeat) {
    struct Case {
        double rate;
        double bpm;
        double hz;
        double before;  // seconds with no wrap yet
        double after;   // seconds by which exactly `wraps` happened
        int wraps;
    };
    // The hertz column is one over beats times seconds per beat. At 120 BPM a sixth of a beat
    // lasts 0.0833 s, so 1.01 s holds 12 full cycles and the start of a 13th.
    const Case cases[] = {
        {0.0, 120.0, 1.0 / 32.0, 31.9, 32.1, 1},                // 64 beats = 32 s
        {1.0, 120.0, 1.0 / (0.1666667 * 0.5), 0.08, 1.01, 12},  // 1/6 beat
        {0.5, 60.0, 1.0 / 5.3333333, 5.3, 5.4, 1},              // index 20 at 60 BPM
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const BrownLfo::Settings s = BrownLfo::settings(c.rate, 0.0, true, false, c.bpm);
        EXPECT_NEAR(s.frequency, c.hz, 1e-12);
        const double dt = 1.0 / 4000.0;
        BrownLfo lfo;
        lfo.setSamplePeriod(dt);
        EXPECT_EQ(countWraps(lfo, s, c.before, dt), 0);
        // A second LFO starts from phase 0 again; going on with the first would add the time it
        // has already run.
        BrownLfo again;
        again.setSamplePeriod(dt);
        EXPECT_EQ(countWraps(again, s, c.after, dt), c.wraps);
    }
}

TEST(BrownLfo, FreeRunningRateFollowsTheCurveAndSyncIgnoresAZeroTempo) {
    // The free rate spans 0.0217 Hz, a cycle of about 46 s, up to 30 Hz.
    EXPECT_NEAR(BrownLfo::settings(0.0, 0.0, false, false, 120.0).frequency, 0.0217, 1e-12);
    EXPECT_NEAR(BrownLfo::settings(1.0, 0.0, false, false, 120.0).frequency, 30.0, 1e-12);
    // Tempo below 1 counts as 1 BPM: 64 beats last 3840 s.
    EXPECT_NEAR(BrownLfo::settings(0.0, 0.0, true, false, 0.0).frequency, 1.0 / 3840.0, 1e-15);
}

TEST(BrownLfo, WaveChoicesAndInversion) {
    struct Case {
        double knob;
        BrownLfo::Wave wave;
    };
    const Case cases[] = {{0.0, BrownLfo::Triangle},
                          {1.0 / 3.0, BrownLfo::Square},
                          {2.0 / 3.0, BrownLfo::Random},
                          {1.0, BrownLfo::Noise}};
    for (const Case& c : cases) {
        EXPECT_EQ(BrownLfo::settings(0.5, c.knob, false, false, 120.0).wave, c.wave);
    }

    const double dt = 1.0 / 1000.0;
    // Filling the struct directly bypasses the rate curve and gives exactly 1 Hz, so 1000 steps
    // make one cycle.
    BrownLfo::Settings tri{.frequency = 1.0, .wave = BrownLfo::Triangle, .inverted = false};
    BrownLfo lfo;
    lfo.setSamplePeriod(dt);
    for (int i = 0; i < 100; ++i) lfo.step(tri, dt);  // phase 0.1
    // The triangle starts at 0 and rises with slope 4, which gives 4 * 0.1 = 0.4. It peaks at
    // phase 0.25 and is back at 0 at phase 0.5.
    EXPECT_NEAR(lfo.value(), 0.4, 1e-9);
    EXPECT_NEAR(lfo.filterValue(), 0.4, 1e-9);
    for (int i = 0; i < 400; ++i) lfo.step(tri, dt);  // phase 0.5
    EXPECT_NEAR(lfo.value(), 0.0, 1e-9);

    BrownLfo::Settings inverted = tri;
    inverted.inverted = true;
    BrownLfo other;
    other.setSamplePeriod(dt);
    for (int i = 0; i < 100; ++i) other.step(inverted, dt);
    EXPECT_NEAR(other.value(), -0.4, 1e-9);
    other.restartPhase();
    other.step(inverted, dt);
    // The restart sets the phase to 0 and the step then moves it to 0.001, so the inverted
    // triangle reads -4 * 0.001.
    EXPECT_NEAR(other.value(), -0.004, 1e-9);
}

TEST(BrownLfo, NoiseWavesStayWithinTheirClamps) {
    const double dt = 1.0 / 48000.0;
    BrownLfo::Settings noise{.frequency = 5.0, .wave = BrownLfo::Noise, .inverted = false};
    BrownLfo lfo;
    lfo.setSamplePeriod(dt);
    double widest = 0.0;
    for (int i = 0; i < 48000; ++i) {
        lfo.step(noise, dt);
        ASSERT_LE(std::fabs(lfo.value()), 1.0);
        // The filter's copy of the noise has twice the range of value(), so the two limits differ.
        ASSERT_LE(std::fabs(lfo.filterValue()), 2.0);
        widest = std::max(widest, std::fabs(lfo.filterValue()));
    }
    // Rules out a wave that keeps within its limits by staying near 0.
    EXPECT_GT(widest, 0.1);
}

}  // namespace
}  // namespace lr8::synths
