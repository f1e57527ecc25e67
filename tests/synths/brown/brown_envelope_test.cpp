/*
 * Steps the envelope one sample at a time and compares stage, level and filter value with measured
 * times and closed formulas. Knob positions become per-sample parameters through
 * BrownEnvelopeParams::make, and the envelope then moves from Attack to Decay by itself. Release
 * starts when release() is called and ends in Idle. Most cases therefore run the attack to its end
 * first, so that the part under test begins at level 1.
 */
#include "synths/brown/brown_envelope.h"

#include <cmath>

#include <gtest/gtest.h>

#include "synths/brown/brown_curves.h"

#include "support/render_rate.h"

namespace lr8::synths {
namespace {

using test::kSampleRate;
constexpr double kDt = 1.0 / kSampleRate;

// The defaults equal the envelope defaults of the engine's table. Tests name just the knobs they
// change, and designated initializers must keep the order a, d, s, r.
struct Knobs {
    double a = 0.0, d = 0.5, s = 0.0, r = 0.0;
};

BrownEnvelopeParams params(const Knobs& k) { return BrownEnvelopeParams::make(k.a, k.d, k.s, k.r, kDt); }

// Steps until the stage changes away from `stage` (or the limit); returns the count.
int stepWhile(BrownEnvelope& env, const BrownEnvelopeParams& p, BrownEnvelope::Stage stage, int limit = 10 * 48000) {
    int n = 0;
    while (env.stage() == stage && n < limit) {
        env.step(p);
        ++n;
    }
    return n;
}

TEST(BrownEnvelope, AttackPreDelayIsAShareOfTheAttackTime) {
    struct Case {
        double attack;
        int silentSamples;  // samples at level 0 after the attack starts
    };
    // T = 0.529 s at 0.5: pre-delay 0.015 T = 7.9 ms = 381 samples.
    const Case cases[] = {{0.0, 0}, {0.5, 381}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attack);
        const BrownEnvelopeParams p = params({.a = c.attack});
        BrownEnvelope env;
        env.enterAttack();
        int silent = 0;
        // Steps once before the first look, because the level is also 0 before the attack has
        // begun; the step that first raises the level is not counted.
        for (env.step(p); env.level() == 0.0; env.step(p)) ++silent;
        EXPECT_NEAR(silent, c.silentSamples, 1);
    }
}

TEST(BrownEnvelope, AttackLastsTheMeasuredTimeOverTheDivisorThenDecays) {
    const BrownEnvelopeParams p = params({.a = 0.5, .s = 0.4});
    BrownEnvelope env;
    env.enterAttack();
    const int attackSamples = stepWhile(env, p, BrownEnvelope::Attack);
    // 0.529 s / 0.8628 is about 0.613 s, or 29430 samples.
    EXPECT_NEAR(attackSamples, 0.529 / 0.8628 * kSampleRate, 2.0);
    EXPECT_EQ(env.stage(), BrownEnvelope::Decay);
    EXPECT_EQ(env.level(), 1.0);
    for (int i = 0; i < 20 * 48000; ++i) env.step(p);
    // For sustain 0.4 this is 0.40816 - 0.0204 = 0.38776, slightly below the knob value.
    EXPECT_NEAR(env.level(), 0.4 * 1.0204 - 0.0204, 1e-9);  // settles on the sustain
}

TEST(BrownEnvelope, FullSustainDecaysWithoutADip) {
    // Sustain 1 maps to 1.0204 - 0.0204 = 1, so the decay starts where it ends. A shape scaled by
    // that distance would divide zero by zero, hence the checks for finite values.
    const BrownEnvelopeParams p = params({.s = 1.0});
    BrownEnvelope env;
    env.enterAttack();
    stepWhile(env, p, BrownEnvelope::Attack);
    for (int i = 0; i < 48000; ++i) {
        env.step(p);
        ASSERT_EQ(env.level(), 1.0);
        ASSERT_TRUE(std::isfinite(env.shaped()));
        ASSERT_TRUE(std::isfinite(env.filterValue(1.0)));
    }
}

TEST(BrownEnvelope, RetriggerDuringReleaseResumesFromTheCurrentLevel) {
    const BrownEnvelopeParams p = params({.a = 0.3, .s = 0.6, .r = 0.5});
    BrownEnvelope env;
    env.enterAttack();
    stepWhile(env, p, BrownEnvelope::Attack);
    for (int i = 0; i < 4800; ++i) env.step(p);
    env.release();
    for (int i = 0; i < 4800; ++i) env.step(p);
    const double before = env.level();
    // The release must still be well above 0 here, or resuming from the level could not be told
    // from starting at 0.
    ASSERT_GT(before, 0.1);
    env.enterAttack();
    env.step(p);
    EXPECT_EQ(env.stage(), BrownEnvelope::Attack);
    EXPECT_GE(env.level(), before - 1e-3);  // no pre-delay, no drop to 0
    EXPECT_LT(env.level(), before + 1e-2);
}

TEST(BrownEnvelope, ReleaseFollowsItsMeasuredShapeAndGoesIdle) {
    const double r = 0.5;
    const BrownEnvelopeParams p = params({.s = 1.0, .r = r});
    const double unit = brownCurves().releaseTime.at(r);
    // Expresses the half-level time as a share of the time unit; the loop below multiplies by the
    // unit again to get samples.
    const double w = brownCurves().releaseW.at(r) / unit;
    BrownEnvelope env;
    env.enterAttack();
    stepWhile(env, p, BrownEnvelope::Attack);
    env.release();

    // One counter runs through the loops and the final stepWhile, so every time is measured from
    // the note's release.
    int n = 0;
    for (; n < static_cast<int>(std::lround(w * unit * kSampleRate)); ++n) env.step(p);
    EXPECT_NEAR(env.level(), std::pow(10.0, -0.30103), 2e-3);  // half power at w
    for (; n < static_cast<int>(std::lround(unit * kSampleRate)); ++n) env.step(p);
    EXPECT_NEAR(env.level(), 0.01, 2e-4);  // -40 dB one time unit in
    n += stepWhile(env, p, BrownEnvelope::Release);
    EXPECT_EQ(env.stage(), BrownEnvelope::Idle);
    EXPECT_EQ(env.level(), 0.0);
    EXPECT_LT(n / kSampleRate, 1.1 * unit);
}

TEST(BrownEnvelope, FilterValueCurvesTheAttackAndFollowsVOtherwise) {
    const BrownEnvelopeParams p = params({.a = 0.5, .s = 1.0});
    BrownEnvelope env;
    env.enterAttack();
    while (env.level() < 0.5) env.step(p);
    const double t = env.level();
    // While the attack runs, the filter gets a power of the level with exponent 0.96: a level of
    // 0.5 becomes about 0.514.
    EXPECT_NEAR(env.filterValue(1.0), std::pow(t, 0.8 + 0.16), 1e-12);
    stepWhile(env, p, BrownEnvelope::Attack);
    env.step(p);
    EXPECT_NEAR(env.filterValue(1.0), 1.0, 1e-12);
}

}  // namespace
}  // namespace lr8::synths
