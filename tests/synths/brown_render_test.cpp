/*
 * Renders whole notes through a Brown engine at several sample rates and judges the sound by
 * simple measurements. Parameters are queued first, then the engine is prepared and the keys are
 * struck, and renderFor pulls the audio out in blocks. The chord test looks at level and
 * finiteness, the pitch test turns zero crossings into a distance in cents.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/wav_writer.h"
#include "synths/brown.h"
#include "synths/brown_test_render.h"

namespace lr8::synths {
namespace {

using test::brown::Stereo;

// Renders `seconds` of a prepared engine.
Stereo renderFor(Brown& engine, double seconds, double rate) {
    return test::brown::renderEngine(engine, static_cast<int>(seconds * rate));
}

// Frequency from the rising zero crossings after the first `skip` seconds.
double measureFrequency(const std::vector<float>& x, double rate, double skip) {
    double first = -1.0, last = -1.0;
    int crossings = 0;
    // The extra 1 keeps x[i - 1] inside the buffer even when skip is 0.
    for (std::size_t i = static_cast<std::size_t>(skip * rate) + 1; i < x.size(); ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            // A straight line between the two samples places the crossing within a fraction of a
            // sample: from -0.25 to 0.75 it lies 0.25 after sample i - 1. The divisor cannot be 0,
            // since one sample is negative and the other is not.
            const double t = (static_cast<double>(i) - 1.0 + x[i - 1] / (x[i - 1] - x[i])) / rate;
            if (first < 0.0) first = t;
            last = t;
            ++crossings;
        }
    }
    // N crossings enclose N - 1 periods. With fewer than two the result is 0, which cents() turns
    // into minus infinity, so a silent render fails the pitch test.
    return crossings > 1 ? (crossings - 1) / (last - first) : 0.0;
}

double cents(double f, double reference) { return 1200.0 * std::log2(f / reference); }

bool allFinite(const std::vector<float>& x) {
    for (float v : x) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// A NaN sample loses the comparison inside std::max and leaves p as it was, so this needs
// allFinite beside it.
double peak(const std::vector<float>& x) {
    double p = 0.0;
    for (float v : x) p = std::max(p, static_cast<double>(std::fabs(v)));
    return p;
}

TEST(BrownRender, MonoAndPolyChordsStayFinite) {
    for (const double poly : {0.0, 1.0}) {
        SCOPED_TRACE(poly);
        Brown engine;
        engine.queueParam("poly", poly);
        engine.queueParam("vcf_cutoff", 0.6);
        engine.queueParam("vcf_res", 0.9);
        engine.queueParam("env_s", 0.5);
        engine.queueParam("env_r", 0.4);
        engine.queueParam("mix_pulse", 1.0);
        engine.queueParam("mix_noise", 0.3);
        engine.queueParam("distortion", 0.3);
        engine.queueParam("dly_on", 1.0);
        engine.prepare(48000.0, 128);
        for (int key : {48, 55, 60, 64, 67}) engine.noteOn(key, 100);
        Stereo held = renderFor(engine, 1.0, 48000.0);
        engine.allNotesOff();
        Stereo tail = renderFor(engine, 1.0, 48000.0);
        // With the tail appended, the checks and the WAV cover the release as well as the held
        // chord.
        held.left.insert(held.left.end(), tail.left.begin(), tail.left.end());
        held.right.insert(held.right.end(), tail.right.begin(), tail.right.end());
        EXPECT_TRUE(allFinite(held.left));
        EXPECT_TRUE(allFinite(held.right));
        EXPECT_GT(peak(held.left), 0.01);
        EXPECT_LT(peak(held.left), 4.0);
        test::writeWav(poly > 0.0 ? "brown_poly_chord" : "brown_mono_chord", held.left,
                       held.right, 48000);
    }
}

TEST(BrownRender, Key69SoundsAt220HzInTheDefaultRangeAnd440HzAtFourFeet) {
    struct Case {
        double rate;
        double range;
        double expectedHz;
    };
    const Case cases[] = {
        {48000.0, 1.0 / 3.0, 220.0},  // "8'" (the default) and "Normal"
        {48000.0, 2.0 / 3.0, 440.0},  // "4'"
        {96000.0, 2.0 / 3.0, 440.0},  // one sub-sample per sample
        {44100.0, 0.0, 110.0},        // "16'"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        SCOPED_TRACE(c.expectedHz);
        Brown engine;
        // The 1/3 case queues nothing, so it tests the engine's own default range.
        if (c.range != 1.0 / 3.0) engine.queueParam("dco_range", c.range);
        engine.queueParam("mix_sub", 0.0);
        engine.prepare(c.rate, 128);
        engine.noteOn(69, 100);
        const Stereo out = renderFor(engine, 1.0, c.rate);
        EXPECT_NEAR(cents(measureFrequency(out.left, c.rate, 0.1), c.expectedHz), 0.0, 1.0);
    }
}

}  // namespace
}  // namespace lr8::synths
