/*
 * Moves a voice's pitch to its key. plan turns the knobs into times, start loads them, and step
 * then advances one sample at a time. The key is passed to every step, so a glide bends toward a
 * key that changes on the way.
 */
#include "synths/brown/brown_glide.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synths/brown/brown_curves.h"
#include "synths/dsp/engine_math.h"

namespace lr8::synths {

BrownGlide::Plan BrownGlide::plan(double a, bool longGlide) {
    Plan p;
    if (longGlide) {
        p.kind = Plan::Linear;
        p.duration = brownLateCurves().linearGlideTime.at(a);
        return p;
    }
    if (a <= 0.1) return p;
    const double r = brownCurves().glideA.at(a);
    const double u = brownCurves().glideB.at(a);
    double b = std::max((u - r) / std::log(5.0), 0.0001);
    if (a < 0.3) b = brownLateCurves().shortGlideFactor.at(a) * std::max(u / std::log(10.0), b);
    p.kind = Plan::Exponential;
    p.tau1 = b;
    // With r = 0.2 and u = 0.5 from knob 0.3 up, tau1 is 0.3 / ln 5 = 0.186 and tau2 0.2 - 0.129 =
    // 0.071.
    p.tau2 = std::max(r - b * std::numbers::ln2, 0.0);
    return p;
}

void BrownGlide::start(const Plan& plan, double from, double key, double dt) {
    from = playableNote(from);
    key = playableNote(key);
    linear_ = plan.kind == Plan::Linear;
    tau1_ = plan.tau1;
    tau2_ = plan.tau2;
    // Fixed for the whole glide, so dt here must match the one given to step.
    coef1_ = tau1_ > 0.0 ? 1.0 - std::exp(-dt / tau1_) : 0.0;
    coef2_ = tau2_ > 0.0 ? 1.0 - std::exp(-dt / tau2_) : 0.0;
    if (plan.kind == Plan::None) {
        pitch_ = intermediate_ = key;
        return;
    }
    from_ = from;
    elapsed_ = 0.0;
    duration_ = plan.duration;
    pitch_ = from;
    intermediate_ = from;
}

void BrownGlide::reset(double pitch) {
    *this = BrownGlide{};
    pitch_ = from_ = intermediate_ = pitch;
}

double BrownGlide::step(double key, double dt) {
    key = playableNote(key);
    if (linear_) {
        elapsed_ += dt;
        double fraction = duration_ == 0.0 ? 1.0 : elapsed_ / duration_;
        if (fraction >= 1.0) {
            fraction = 1.0;
            // A linear plan has tau1 0, so later steps follow the key directly.
            linear_ = false;
        }
        pitch_ = from_ + (key - from_) * fraction;
    } else if (tau1_ > 0.0) {
        // With a negligible second time constant, one stage follows the key directly.
        if (tau2_ > 0.0001) {
            intermediate_ += coef2_ * (key - intermediate_);
            pitch_ += coef1_ * (intermediate_ - pitch_);
        } else {
            pitch_ += coef1_ * (key - pitch_);
        }
    } else {
        pitch_ = key;
    }
    return pitch_;
}

}  // namespace lr8::synths
