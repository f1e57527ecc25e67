/*
 * Produces a voice's envelope one sample at a time. make turns the knobs into per-sample steps and
 * factors, and step runs the current stage and then refreshes the shaped output. The attack passes
 * into the decay by itself, while the release needs a call and ends in stop. position_ is shared
 * by the stages: negative in the pre-delay, then the place along the attack curve, later the place
 * along the release shape. v_ is the unscaled level that the decay works on and the filter reads.
 */
#include "synths/brown/brown_envelope.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "synths/brown/brown_curves.h"

namespace lr8::synths {

namespace {

// The level runs slightly below 0 in the v domain: level = v * 1.0204 - 0.0204.
constexpr double kLevelOffset = 0.0204;
constexpr double kLevelScale = 1.0204;
constexpr double kPreDelayShare = 0.015;
constexpr double kAttackDivisor = 0.8628;
constexpr double kAttackKnee = 0.1;  // below it the attack is a power curve
constexpr double kAttackKneeLevel = 0.129;
constexpr double kAttackExponent = 1.47;
constexpr double kFastDipCap = 0.065;
constexpr double kFastDipTime = 0.016;
constexpr double kReleaseOffset = 0.076;
constexpr double kMinTime = 0.00001;

double vFromLevel(double level) { return (level + kLevelOffset) / kLevelScale; }

// Log levels of the release shape: ln(L + 0.076) for L = 1, -3 dB, 0.1, 0.01, 0.001.
struct ReleaseShape {
    std::array<double, 5> x;
    std::array<double, 5> y;
};

ReleaseShape releaseShape(const BrownEnvelopeParams& p) {
    static const std::array<double, 5> logLevels = {std::log(1.076), std::log(0.576), std::log(0.176), std::log(0.086),
                                                    std::log(0.077)};
    return {{0.0, p.releaseW, p.releaseC, 1.0, p.releaseEnd}, logLevels};
}

// Segment of the shape by position; beyond the last point the last segment goes on.
double releaseLogLevel(const ReleaseShape& s, double pos) {
    // The index stops at 3, so the last slope runs on past releaseEnd. That carries the level from
    // 0.001 down to 0, which is what ends the release.
    std::size_t i = 0;
    while (i < 3 && pos > s.x[i + 1]) ++i;
    const double f = (pos - s.x[i]) / (s.x[i + 1] - s.x[i]);
    return s.y[i] + (s.y[i + 1] - s.y[i]) * f;
}

// The position at which the shape reaches the given log level.
double releasePosition(const ReleaseShape& s, double logLevel) {
    if (logLevel >= s.y[0]) return 0.0;
    std::size_t i = 0;
    while (i < 3 && logLevel < s.y[i + 1]) ++i;
    const double f = (logLevel - s.y[i]) / (s.y[i + 1] - s.y[i]);
    return s.x[i] + (s.x[i + 1] - s.x[i]) * f;
}

}  // namespace

BrownEnvelopeParams BrownEnvelopeParams::make(double a, double d, double s, double r, double dt) {
    const BrownCurves& curves = brownCurves();
    BrownEnvelopeParams p;
    p.sustain = s;

    const double attackTime = a < 0.15 ? curves.shortAttackTime.at(a) : curves.attackTime.at(a);
    const double preDelay = a > 0.0 ? kPreDelayShare * attackTime : 0.0;
    const double w = std::max(attackTime / kAttackDivisor, kMinTime);
    p.preDelayStep = preDelay > 0.0 ? dt / preDelay : 0.0;
    // The attack position that would have been reached during the pre-delay, 0.015 * 0.8628 =
    // 0.0129 for normal times, so the pre-delay holds back the start without lengthening the
    // attack.
    p.preDelayEnd = preDelay / w;
    p.attackStep = dt / w;

    p.dipAmplitude = decayDipAmplitude(d, s);
    p.decayFactor = std::exp(-dt / std::max(curves.decay.at(d), kMinTime));
    p.fastDipFactor = std::exp(-dt / kFastDipTime);
    p.dipFactor = std::exp(-dt / std::max(decayDipTime(d, s), kMinTime));

    const double unit = std::max(curves.releaseTime.at(r), kMinTime);
    p.releaseStep = dt / unit;
    p.releaseW = curves.releaseW.at(r) / unit;
    p.releaseC = curves.releaseC.at(r) / unit;
    // Kept above the fourth point, which sits at 1.0, so that the last segment has a width to
    // divide by.
    p.releaseEnd = std::max(curves.releaseE.at(r) / unit, 1.0001);
    return p;
}

void BrownEnvelope::enterAttack() {
    stage_ = Attack;
    // From silence the attack starts at -1, in the pre-delay. Otherwise it joins the curve where
    // it matches the current level, so a retrigger skips the pre-delay; levels above 0.99 join at
    // 0.99.
    position_ = level_ <= 0.0 ? -1.0 : attackShapePosition(std::max(1.0 - level_, 0.01));
}

void BrownEnvelope::release() {
    if (stage_ == Idle) return;
    stage_ = Release;
    position_ = 0.0;  // 0 marks the first release sample
    releaseLevel_ = level_;
    releaseShaped_ = shaped_;
}

void BrownEnvelope::stop() {
    stage_ = Idle;
    level_ = 0.0;
    v_ = 0.0;
}

void BrownEnvelope::step(const BrownEnvelopeParams& p) {
    switch (stage_) {
        case Attack: stepAttack(p); break;
        case Decay: stepDecay(p); break;
        case Release: stepRelease(p); break;
        case Idle:
            level_ = 0.0;
            v_ = 0.0;
            break;
    }
    updateShaped();
}

void BrownEnvelope::stepAttack(const BrownEnvelopeParams& p) {
    if (position_ < 0.0) {
        // Without a pre-delay the attack's first step happens in this same sample.
        if (p.preDelayStep == 0.0) {
            position_ = 0.0;
        } else {
            level_ = 0.0;
            position_ += p.preDelayStep;
            if (position_ >= 0.0) position_ = p.preDelayEnd;
            return;
        }
    }
    position_ += p.attackStep;
    if (position_ < 1.0) {
        if (position_ <= 0.0) {
            level_ = 0.0;
        } else if (position_ < kAttackKnee) {
            level_ = kAttackKneeLevel * std::pow(position_ / kAttackKnee, kAttackExponent);
        } else {
            level_ = 1.0 - brownCurves().attackShape.at(position_);
        }
        v_ = vFromLevel(level_);
        return;
    }
    const double s = p.sustain;
    level_ = 1.0;
    stage_ = Decay;
    position_ = 0.0;
    d0_ = std::min(kFastDipCap, std::max(1.0 - s, 0.0));
    v_ = 1.0;
    // Sustain 0.5 with a table amplitude of 0.2 gives 0.1. d1_ starts equal to the bound, so the
    // dip, bound_ - d1_, starts at 0 and grows as d1_ decays.
    bound_ = std::max(std::min(1.0 - s, p.dipAmplitude * (1.0 - s)), 0.0);
    d1_ = bound_;
}

void BrownEnvelope::stepDecay(const BrownEnvelopeParams& p) {
    const double s = p.sustain;
    v_ = p.decayFactor * (v_ - s) + s;
    d0_ *= p.fastDipFactor;
    d1_ *= p.dipFactor;
    // The dip is weighted by how far v still is from the sustain: fully at v = 1, not at all at v
    // = s. As bound_ is at most 1 - s, a steady sustain is approached from above. The 1e-9 covers
    // sustain 1.
    const double f = v_ - (bound_ - d1_) * (v_ - s) / std::max(1.0 - s, 1e-9);
    level_ = std::max(std::clamp(f, 0.0, 1.0) * kLevelScale - kLevelOffset, 0.0);
}

void BrownEnvelope::stepRelease(const BrownEnvelopeParams& p) {
    const ReleaseShape shape = releaseShape(p);
    // The release starts at the point of the shape that has the current level, so a note let go at
    // half level doesn't jump to the top.
    if (position_ == 0.0) {
        const double start = std::max(std::min(releaseLevel_, 1.0), 0.0);
        position_ = std::max(releasePosition(shape, std::log(start + kReleaseOffset)), 1e-12);
    }
    position_ += p.releaseStep;
    level_ = std::max(std::exp(releaseLogLevel(shape, position_)) - kReleaseOffset, 0.0);
    v_ = vFromLevel(level_);
    if (level_ <= 0.0) stop();
}

void BrownEnvelope::updateShaped() {
    if (stage_ == Decay) {
        double c = v_ * 1.085 - 0.022;
        if (c <= 0.8) {
            c = std::max(c, 0.0);
        } else if (c <= 0.9) {
            // At c = 0.9 this gives 0.885 with slope 0.7, exactly where the straight line below
            // takes over. At v = 1 that line gives about 0.999, so the attack's peak of 1
            // continues almost without a step.
            c -= 1.5 * (c - 0.8) * (c - 0.8);
        } else {
            c = (c - 0.9) * 0.7 + 0.885;
        }
        shaped_ = c;
    } else if (stage_ == Release) {
        // Scales the value held at release start by the level's fall, so the output leaves the
        // decay curve without a jump.
        shaped_ = releaseLevel_ > 0.0 ? releaseShaped_ * level_ / releaseLevel_ : 0.0;
    } else {
        shaped_ = level_;
    }
}

double BrownEnvelope::filterValue(double s) const {
    if (stage_ == Attack) {
        const double t = std::max(level_, 0.0);
        // The exponent rises from 0.8 near silence to 0.96 at level 0.3 and stays there.
        return std::pow(t, 0.8 + 0.16 * std::min(t / 0.3, 1.0));
    }
    // Zero when the decay starts, then growing as d0_ fades; outside the decay it is 0 and the
    // result is just v_ clamped.
    const double q = stage_ == Decay ? std::min(0.065, std::max(1.0 - s, 0.0)) - d0_ : 0.0;
    return std::clamp(v_ - (v_ - s) * q / std::max(1.0 - s, 1e-9), 0.0, 1.0);
}

}  // namespace lr8::synths
