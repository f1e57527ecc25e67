/*
 * Computes the voice filter's coefficients and runs its two signal stages. The prefilter removes
 * DC and applies two low-pass sections in series; the ladder has four stages whose gains fall as
 * their signals grow, inside a saturating feedback loop. The ladder coefficient depends on a
 * BrownResonance and a BrownLadderTuning, so those are made first, and BrownCutoffTerms keeps the
 * last result because working it out is costly. The processing is written once for one, two or
 * four lanes, and setLane and getLane carry a voice's state between a one-voice filter and a lane.
 */
#include "synths/brown/brown_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "synths/brown/brown_curves.h"
#include "synths/brown/brown_power.h"
#include "synths/dsp/engine_math.h"

namespace lr8::synths {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDampingA = 1.8477457501847745;
constexpr double kDampingB = 0.765345170671973;
constexpr double kExtensionSlope = 12.44;  // octaves per knob unit below 0.3
constexpr double kCutoffCeiling = 20600.0;
constexpr double kRateShare = 0.47;
constexpr double kPrewarpReference = 0.01;  // Hz
constexpr double kFeedThrough = 0.3;        // input share through the feedback saturator
constexpr double kDirect = 0.7;             // input share that bypasses it

// A state-variable low-pass with trapezoidal integrators. norm must be 1 / (1 + damping * y + y *
// y) for the same y and damping, since it solves hp without a delay in the loop. The states are
// updated last, after lp has used the old ones.
template <class T>
[[gnu::always_inline]] inline T svf(T in, double y, double damping, double norm, T& s1, T& s2) {
    const T hp = (in - (y + damping) * s1 - s2) * norm;
    const T bp = y * hp + s1;
    const T lp = y * bp + s2;
    s1 = y * hp + bp;
    s2 = y * bp + lp;
    return lp;
}

// A tent from 0 at lo through 1 at peak back to 0 at hi.
double tent(double x, double lo, double peak, double hi) {
    if (x <= lo || x >= hi) return 0.0;
    return x <= peak ? (x - lo) / (peak - lo) : (hi - x) / (hi - peak);
}

// The saturation for a = |v / L|: a^2.5 with sqrt.
template <int N>
[[gnu::always_inline]] inline BrownLanes<N> saturationOf(BrownLanes<N> a) {
    return brownInverseRootOfOnePlus<N>(a * a * brown_lanes::sqrt<N>(a));
}

// Returns a gain to multiply by, not the saturated signal, and takes the inverse level to spare a
// division. Both choices are computed in every lane, and lanes with a near-zero input then take
// gain 1.
template <int N>
[[gnu::always_inline]] inline BrownLanes<N> saturate(BrownLanes<N> v, BrownLanes<N> inverseLevel) {
    const BrownLanes<N> a = brown_lanes::abs<N>(v);
    return brown_lanes::select<N>(brown_lanes::lessEqual<N>(a, brown_lanes::splat<N>(1e-15)),
                                  brown_lanes::splat<N>(1.0), saturationOf<N>(a * inverseLevel));
}

}  // namespace

double brownSaturation(double v, double level) {
    if (std::fabs(v) <= 1e-15) return 1.0;
    return saturationOf<1>(std::fabs(v / level));
}

BrownPrefilterCoefficients BrownPrefilterCoefficients::make(double h1, double y) {
    return {h1, y, 1.0 / (1.0 + kDampingA * y + y * y), 1.0 / (1.0 + kDampingB * y + y * y)};
}

template <int N>
BrownLanes<N> BrownPrefilter<N>::process(Value x, const BrownPrefilterCoefficients& c) {
    const Value v = (x - dcState_) * c.h1;
    // dcState_ + v is the low-passed input, so this leaves the high-passed part. It has to come
    // before the state moves on by 2v.
    x -= dcState_ + v;
    dcState_ += 2.0 * v;
    x = svf(x, c.y, kDampingA, c.normA, lowpass_[0], lowpass_[1]);
    return svf(x, c.y, kDampingB, c.normB, lowpass_[2], lowpass_[3]);
}

template <int N>
void BrownPrefilter<N>::setLane(int lane, const BrownPrefilter<1>& one) {
    brown_lanes::put<N>(dcState_, lane, one.dcState_);
    for (std::size_t i = 0; i < lowpass_.size(); ++i) brown_lanes::put<N>(lowpass_[i], lane, one.lowpass_[i]);
}

template <int N>
void BrownPrefilter<N>::getLane(int lane, BrownPrefilter<1>& one) const {
    one.dcState_ = brown_lanes::get<N>(dcState_, lane);
    for (std::size_t i = 0; i < lowpass_.size(); ++i) one.lowpass_[i] = brown_lanes::get<N>(lowpass_[i], lane);
}

BrownResonance BrownResonance::make(double res, bool volumeCompensation) {
    const BrownLateCurves& curves = brownLateCurves();
    BrownResonance r;
    r.resonance = std::clamp(res, 0.0, 1.0);
    // Extra feedback around two knob positions: 0.1 at 0.6, 0.05 at 0.75, and 0.05 halfway down
    // the first tent at 0.65.
    r.bumps = 0.1 * tent(r.resonance, 0.5, 0.6, 0.7) + 0.05 * tent(r.resonance, 0.7, 0.75, 0.78);
    r.k = curves.resonanceGain.at(r.resonance) + r.bumps;
    r.cents = curves.resonanceCents.at(r.resonance);
    r.inputGain = 1.0 + 0.274 * r.k;
    // For k = 2 the gain is 1.548, and with compensation 1.548 * 1.52 = 2.35.
    if (volumeCompensation) r.inputGain *= 1.0 + 0.26 * r.k;
    return r;
}

double brownBaseCutoffHz(double x) {
    if (x >= 0.3) return brownCurves().cutoff.at(x);
    // Extends the table downward exponentially: x = 0 gives 2^-3.732 * 47.9, about 3.6 Hz.
    return 47.9 * std::exp2(kExtensionSlope * (x - 0.3));
}

double brownLimitCutoff(double hz, double workingRate) {
    if (hz < 1.0) return 1.0;
    // The rate share decides only at working rates below about 43.8 kHz; at 32 kHz the limit is
    // 15040 Hz.
    return std::min({hz, kRateShare * workingRate, kCutoffCeiling});
}

BrownLadderTuning BrownLadderTuning::make(double sampleRate, double workingRate) {
    BrownLadderTuning t;
    t.workingRate = workingRate;
    // 48 kHz and below give 0, 96 kHz and above give 1, and 88.2 kHz about 0.88. This goes by
    // sampleRate, while the tangents use workingRate.
    t.correctionBlend = std::clamp(std::log2(sampleRate / 48000.0), 0.0, 1.0);
    t.prewarpTan = std::tan(kPrewarpReference * kPi / workingRate);
    return t;
}

double brownLadderCoefficient(double m, const BrownResonance& r, const BrownLadderTuning& tuning) {
    const BrownLateCurves& curves = brownLateCurves();
    double t = m;
    // Lowers the cutoff where the bumps raise k: k = 2 with a bump of 0.1 scales it by about
    // 0.987.
    if (r.bumps != 0.0 && r.k > r.bumps) t *= std::pow((r.k - r.bumps) / r.k, 0.25);
    t *= std::exp2(curves.highCutoffCents.at(std::log2(std::max(t, 1.0))) / 1200.0);

    // Read again after the first shift, because the grids are looked up at the shifted frequency.
    // Swapping the two corrections would change the tuning.
    const double l2 = std::log2(std::max(t, 1.0));
    const double at48k = cutoffCorrection48k(l2, r.resonance);
    const double at96k = cutoffCorrection96k(l2, r.resonance);
    t *= std::exp2((r.cents + at48k + (at96k - at48k) * tuning.correctionBlend) / 1200.0);

    const double fs = tuning.workingRate;
    // The cap keeps the tangent's argument below pi / 2, where it would blow up.
    const double g = std::tan(kPi * std::min(t, 0.49 * fs) / fs);
    // Matters only at very low cutoffs: at 1 Hz it divides g by about 1.005, and higher up by
    // practically 1.
    return g / std::tan(std::atan(tuning.prewarpTan / g) / 4.0 + kPi / 4.0);
}

// The returned reference is to the stored terms, so a later call with other inputs changes what it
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

// Compares every field brownLadderCoefficient reads; a new input there must be added here or stale
// terms are returned. inputGain is left out because neither term depends on it.
bool BrownCutoffTerms::remembers(double m, const BrownResonance& r, const BrownLadderTuning& tuning) const {
    return m == m_ && r.resonance == resonance_.resonance && r.k == resonance_.k && r.bumps == resonance_.bumps &&
           r.cents == resonance_.cents && tuning.workingRate == tuning_.workingRate &&
           tuning.correctionBlend == tuning_.correctionBlend && tuning.prewarpTan == tuning_.prewarpTan;
}

// Each pass solves the four stages with the feedback in closed form. Written
// over D = D1 D2 D3 D4, the two divisions it needs (1 / D for the stages and
// one for the feedback loop) both start as soon as the gains are known.
template <int N>
typename BrownLadder<N>::Output BrownLadder<N>::process(Value u, Value g, double k, Value inverseStage,
                                                        Value inverseFeedback) {
    std::array<Value, 4> y{};
    // The first pass uses the gains left by the previous sample, the second those found from the
    // first pass's outputs. s_ stays fixed until both are done.
    for (int pass = 0; pass < 2; ++pass) {
        const Value e1 = gain_[0] * g;
        const Value e2 = gain_[1] * g;
        const Value e3 = gain_[2] * g;
        const Value d1 = e1 + 1.0;
        const Value d2 = e2 + 1.0;
        const Value d3 = e3 + 1.0;
        const Value d4 = gain_[3] * g + 1.0;
        const Value d12 = d1 * d2;
        const Value d34 = d3 * d4;
        const Value d = d12 * d34;
        const Value fb = feedbackGain_ * k * gain_[3];
        const Value inverse = 1.0 / d;
        // g1 b1 b2 b3 fb, the loop gain, is g e1 e2 e3 fb / D.
        const Value closedLoop = g * d2 * d34 / (d + g * (e1 * e2 * e3) * fb);
        const Value r1 = d2 * d34 * inverse;  // 1 / D1 .. 1 / D4
        const Value r2 = d1 * d34 * inverse;
        const Value r3 = d12 * d4 * inverse;
        const Value r4 = d12 * d3 * inverse;
        const Value b1 = e1 * r2;
        const Value b2 = e2 * r3;
        const Value b3 = e3 * r4;
        // The last stage's output from the stored states alone, before any new input.
        const Value sum = b1 * b2 * b3 * (s_[0] * r1) + b3 * b2 * (s_[1] * r2) + b3 * (s_[2] * r3) + s_[3] * r4;
        const Value in = feedbackGain_ * kFeedThrough * u + kDirect * u;
        y[0] = (in - sum * fb) * closedLoop + s_[0] * r1;
        y[1] = y[0] * b1 + s_[1] * r2;
        y[2] = y[1] * b2 + s_[2] * r3;
        y[3] = y[2] * b3 + s_[3] * r4;

        // Needs the gain_[3] this pass was solved with, so it comes before the gains are replaced.
        feedbackGain_ = saturate<N>(kFeedThrough * u - gain_[3] * k * y[3], inverseFeedback);
        for (int i = 0; i < 4; ++i) gain_[i] = saturate<N>(y[i], inverseStage);
    }
    for (int i = 0; i < 4; ++i) s_[i] = 2.0 * y[i] - s_[i];
    // The output saturations equal the gains the second pass just computed.
    return {y[1] * gain_[1] / 0.25, y[3] * gain_[3] / 0.25};
}

// The gains move along with the states, because the next sample's first pass starts from them.
template <int N>
void BrownLadder<N>::setLane(int lane, const BrownLadder<1>& one) {
    for (std::size_t i = 0; i < s_.size(); ++i) {
        brown_lanes::put<N>(s_[i], lane, one.s_[i]);
        brown_lanes::put<N>(gain_[i], lane, one.gain_[i]);
    }
    brown_lanes::put<N>(feedbackGain_, lane, one.feedbackGain_);
}

template <int N>
void BrownLadder<N>::getLane(int lane, BrownLadder<1>& one) const {
    for (std::size_t i = 0; i < s_.size(); ++i) {
        one.s_[i] = brown_lanes::get<N>(s_[i], lane);
        one.gain_[i] = brown_lanes::get<N>(gain_[i], lane);
    }
    one.feedbackGain_ = brown_lanes::get<N>(feedbackGain_, lane);
}

// The template bodies are in this source file, so other files can link only to the widths listed
// here.
template class BrownPrefilter<1>;
template class BrownLadder<1>;
template class BrownPrefilter<2>;
template class BrownLadder<2>;
template class BrownPrefilter<4>;
template class BrownLadder<4>;

}  // namespace lr8::synths
