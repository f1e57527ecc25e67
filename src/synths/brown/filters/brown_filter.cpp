/*
 * Turns knob values and sample rates into the coefficients of the pre-filter and the ladder, and
 * moves single voices' filter states in and out of lanes. The resonance set-up and the rate tuning
 * feed the ladder coefficient, which is cached with the saturation scale until an input changes.
 * Cutoffs are expected to be limited before they reach the coefficient.
 */
#include "synths/brown/filters/brown_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synths/brown/brown_curves.h"
#include "synths/brown/filters/brown_filter_process.h"
#include "synths/dsp/engine_math.h"

namespace lr8::synths {

namespace {

constexpr double kFilterPi = std::numbers::pi;
constexpr double kExtensionSlope = 12.44;  // octaves per knob unit below 0.3
constexpr double kCutoffCeiling = 20600.0;
constexpr double kRateShare = 0.47;
constexpr double kPrewarpReference = 0.01;  // Hz

// A tent from 0 at lo through 1 at peak back to 0 at hi.
double tent(double x, double lo, double peak, double hi) {
    if (x <= lo || x >= hi) return 0.0;
    return x <= peak ? (x - lo) / (peak - lo) : (hi - x) / (hi - peak);
}

}  // namespace

// The threshold tests v itself, before the level divides it, as the ladder's own saturation does.
// At |v| = level the result is 2^-0.4, about 0.758.
double brownSaturation(double v, double level) {
    if (std::fabs(v) <= 1e-15) return 1.0;
    return brown_filter_process::saturationOf(std::fabs(v / level));
}

BrownPrefilterCoefficients BrownPrefilterCoefficients::make(double h1, double y) {
    using brown_filter_process::kDampingA;
    using brown_filter_process::kDampingB;
    // Worked out once here so that the per-sample filter needs no division. The dampings must be
    // the ones the sections run with; y = 1 gives about 0.351 and 0.362.
    return {h1, y, 1.0 / (1.0 + kDampingA * y + y * y), 1.0 / (1.0 + kDampingB * y + y * y)};
}

template <int N, class V>
void BrownPrefilter<N, V>::setLane(int lane, const BrownPrefilter<1>& one) {
    brown_lanes::put(dcState_, lane, one.dcState_);
    for (std::size_t i = 0; i < lowpass_.size(); ++i) brown_lanes::put(lowpass_[i], lane, one.lowpass_[i]);
}

template <int N, class V>
void BrownPrefilter<N, V>::getLane(int lane, BrownPrefilter<1>& one) const {
    one.dcState_ = brown_lanes::get(dcState_, lane);
    for (std::size_t i = 0; i < lowpass_.size(); ++i) one.lowpass_[i] = brown_lanes::get(lowpass_[i], lane);
}

BrownResonance BrownResonance::make(double res, bool volumeCompensation) {
    const BrownLateCurves& curves = brownLateCurves();
    BrownResonance r;
    r.resonance = std::clamp(res, 0.0, 1.0);
    // The two tents meet at 0.7, where both are 0. A resonance of 0.6 gives 0.1, 0.65 gives 0.05
    // and 0.75 gives 0.05.
    r.bumps = 0.1 * tent(r.resonance, 0.5, 0.6, 0.7) + 0.05 * tent(r.resonance, 0.7, 0.75, 0.78);
    r.k = curves.resonanceGain.at(r.resonance) + r.bumps;
    r.cents = curves.resonanceCents.at(r.resonance);
    r.inputGain = 1.0 + 0.274 * r.k;
    // Compensation multiplies the gain already set: k = 2 gives 1.548, then times 1.52, about
    // 2.353.
    if (volumeCompensation) r.inputGain *= 1.0 + 0.26 * r.k;
    return r;
}

double brownBaseCutoffHz(double x) {
    if (x >= 0.3) return brownCurves().cutoff.at(x);
    // At x = 0 the exponent is -3.732, which gives about 3.6 Hz.
    return 47.9 * std::exp2(kExtensionSlope * (x - 0.3));
}

double brownLimitCutoff(double hz, double workingRate) {
    if (hz < 1.0) return 1.0;
    return std::min({hz, kRateShare * workingRate, kCutoffCeiling});
}

BrownLadderTuning BrownLadderTuning::make(double sampleRate, double workingRate) {
    BrownLadderTuning t;
    t.workingRate = workingRate;
    // Follows the sample rate, not the working rate: 44100 clamps to 0 and 88200 gives about 0.88.
    t.correctionBlend = std::clamp(std::log2(sampleRate / 48000.0), 0.0, 1.0);
    t.prewarpTan = std::tan(kPrewarpReference * kFilterPi / workingRate);
    return t;
}

double brownLadderCoefficient(double m, const BrownResonance& r, const BrownLadderTuning& tuning) {
    const BrownLateCurves& curves = brownLateCurves();
    double t = m;
    // Lowers the frequency for the feedback the bumps add: k = 1.6 with bumps of 0.1 scales it by
    // 0.9375^0.25, about 0.984. The k test keeps the base of the power positive.
    if (r.bumps != 0.0 && r.k > r.bumps) t *= std::pow((r.k - r.bumps) / r.k, 0.25);
    t *= std::exp2(curves.highCutoffCents.at(std::log2(std::max(t, 1.0))) / 1200.0);

    // Taken again because the line above moved t, and the corrections are looked up at the moved
    // frequency.
    const double l2 = std::log2(std::max(t, 1.0));
    const double at48k = cutoffCorrection48k(l2, r.resonance);
    const double at96k = cutoffCorrection96k(l2, r.resonance);
    t *= std::exp2((r.cents + at48k + (at96k - at48k) * tuning.correctionBlend) / 1200.0);

    const double fs = tuning.workingRate;
    // The corrections can push t past the earlier cutoff limit; the cap keeps the angle below pi /
    // 2, where tan changes sign.
    const double g = std::tan(kFilterPi * std::min(t, 0.49 * fs) / fs);
    // The divisor tends to tan(pi / 4) = 1 as g grows, so this matters only for very low cutoffs:
    // near 1 Hz it lowers g by about 0.5 %.
    return g / std::tan(std::atan(tuning.prewarpTan / g) / 4.0 + kFilterPi / 4.0);
}

// The returned reference points at the cache, so a later call with other inputs changes what it
// shows.
const BrownCutoffTerms::Terms& BrownCutoffTerms::at(double m, const BrownResonance& r,
                                                    const BrownLadderTuning& tuning) {
    if (remembers(m, r, tuning)) return terms_;
    terms_.g = brownLadderCoefficient(m, r, tuning);
    terms_.saturationScale = dbToGain(-brownLateCurves().saturationDb.at(m));
    m_ = m;
    resonance_ = r;
    tuning_ = tuning;
    return terms_;
}

bool BrownCutoffTerms::remembers(double m, const BrownResonance& r, const BrownLadderTuning& tuning) const {
    // Compares exactly every input the terms use; inputGain is left out because neither term reads
    // it. A new input to the coefficient must be added here, or stale terms are returned.
    return m == m_ && r.resonance == resonance_.resonance && r.k == resonance_.k && r.bumps == resonance_.bumps &&
           r.cents == resonance_.cents && tuning.workingRate == tuning_.workingRate &&
           tuning.correctionBlend == tuning_.correctionBlend && tuning.prewarpTan == tuning_.prewarpTan;
}

template <int N, class V>
void BrownLadder<N, V>::setLane(int lane, const BrownLadder<1>& one) {
    for (std::size_t i = 0; i < s_.size(); ++i) {
        brown_lanes::put(s_[i], lane, one.s_[i]);
        // The gains travel with the state because the first pass of the next sample starts from
        // them.
        brown_lanes::put(gain_[i], lane, one.gain_[i]);
    }
    brown_lanes::put(feedbackGain_, lane, one.feedbackGain_);
}

template <int N, class V>
void BrownLadder<N, V>::getLane(int lane, BrownLadder<1>& one) const {
    for (std::size_t i = 0; i < s_.size(); ++i) {
        one.s_[i] = brown_lanes::get(s_[i], lane);
        one.gain_[i] = brown_lanes::get(gain_[i], lane);
    }
    one.feedbackGain_ = brown_lanes::get(feedbackGain_, lane);
}

// The lane copies are defined in this unit, so each group size used elsewhere needs its pair of
// instantiations here.
template class BrownPrefilter<1>;
template class BrownLadder<1>;
template class BrownPrefilter<2>;
template class BrownLadder<2>;
template class BrownPrefilter<4>;
template class BrownLadder<4>;

}  // namespace lr8::synths
