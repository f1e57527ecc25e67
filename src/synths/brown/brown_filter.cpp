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

double svf(double in, double y, double damping, double norm, double& s1, double& s2) {
    const double hp = (in - (y + damping) * s1 - s2) * norm;
    const double bp = y * hp + s1;
    const double lp = y * bp + s2;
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
inline double saturationOf(double a) { return brownInverseRootOfOnePlus(a * a * std::sqrt(a)); }

inline double saturate(double v, double inverseLevel) {
    if (std::fabs(v) <= 1e-15) return 1.0;
    return saturationOf(std::fabs(v) * inverseLevel);
}

}  // namespace

double brownSaturation(double v, double level) {
    if (std::fabs(v) <= 1e-15) return 1.0;
    return saturationOf(std::fabs(v / level));
}

BrownPrefilter::Coefficients BrownPrefilter::Coefficients::make(double h1, double y) {
    return {h1, y, 1.0 / (1.0 + kDampingA * y + y * y), 1.0 / (1.0 + kDampingB * y + y * y)};
}

double BrownPrefilter::process(double x, const Coefficients& c) {
    const double v = (x - dcState) * c.h1;
    x -= dcState + v;
    dcState += 2.0 * v;
    x = svf(x, c.y, kDampingA, c.normA, lowpass[0], lowpass[1]);
    return svf(x, c.y, kDampingB, c.normB, lowpass[2], lowpass[3]);
}

BrownResonance BrownResonance::make(double res, bool volumeCompensation) {
    const BrownLateCurves& curves = brownLateCurves();
    BrownResonance r;
    r.resonance = std::clamp(res, 0.0, 1.0);
    r.bumps = 0.1 * tent(r.resonance, 0.5, 0.6, 0.7) + 0.05 * tent(r.resonance, 0.7, 0.75, 0.78);
    r.k = curves.resonanceGain.at(r.resonance) + r.bumps;
    r.cents = curves.resonanceCents.at(r.resonance);
    r.inputGain = 1.0 + 0.274 * r.k;
    if (volumeCompensation) r.inputGain *= 1.0 + 0.26 * r.k;
    return r;
}

double brownBaseCutoffHz(double x) {
    if (x >= 0.3) return brownCurves().cutoff.at(x);
    return 47.9 * std::exp2(kExtensionSlope * (x - 0.3));
}

double brownLimitCutoff(double hz, double workingRate) {
    if (hz < 1.0) return 1.0;
    return std::min({hz, kRateShare * workingRate, kCutoffCeiling});
}

BrownLadderTuning BrownLadderTuning::make(double sampleRate, double workingRate) {
    BrownLadderTuning t;
    t.workingRate = workingRate;
    t.correctionBlend = std::clamp(std::log2(sampleRate / 48000.0), 0.0, 1.0);
    t.prewarpTan = std::tan(kPrewarpReference * kPi / workingRate);
    return t;
}

double brownLadderCoefficient(double m, const BrownResonance& r, const BrownLadderTuning& tuning) {
    const BrownLateCurves& curves = brownLateCurves();
    double t = m;
    if (r.bumps != 0.0 && r.k > r.bumps) t *= std::pow((r.k - r.bumps) / r.k, 0.25);
    t *= std::exp2(curves.highCutoffCents.at(std::log2(std::max(t, 1.0))) / 1200.0);

    const double l2 = std::log2(std::max(t, 1.0));
    const double at48k = cutoffCorrection48k(l2, r.resonance);
    const double at96k = cutoffCorrection96k(l2, r.resonance);
    t *= std::exp2((r.cents + at48k + (at96k - at48k) * tuning.correctionBlend) / 1200.0);

    const double fs = tuning.workingRate;
    const double g = std::tan(kPi * std::min(t, 0.49 * fs) / fs);
    return g / std::tan(std::atan(tuning.prewarpTan / g) / 4.0 + kPi / 4.0);
}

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
    return m == m_ && r.resonance == resonance_.resonance && r.k == resonance_.k && r.bumps == resonance_.bumps &&
           r.cents == resonance_.cents && tuning.workingRate == tuning_.workingRate &&
           tuning.correctionBlend == tuning_.correctionBlend && tuning.prewarpTan == tuning_.prewarpTan;
}

// Each pass solves the four stages with the feedback in closed form. Written
// over D = D1 D2 D3 D4, the two divisions it needs (1 / D for the stages and
// one for the feedback loop) both start as soon as the gains are known.
BrownLadder::Output BrownLadder::process(double u, double g, double k, const BrownSaturationLevels& levels) {
    std::array<double, 4> y{};
    for (int pass = 0; pass < 2; ++pass) {
        const double e1 = gain_[0] * g;
        const double e2 = gain_[1] * g;
        const double e3 = gain_[2] * g;
        const double d1 = e1 + 1.0;
        const double d2 = e2 + 1.0;
        const double d3 = e3 + 1.0;
        const double d4 = gain_[3] * g + 1.0;
        const double d12 = d1 * d2;
        const double d34 = d3 * d4;
        const double d = d12 * d34;
        const double fb = feedbackGain_ * k * gain_[3];
        const double inverse = 1.0 / d;
        // g1 b1 b2 b3 fb, the loop gain, is g e1 e2 e3 fb / D.
        const double closedLoop = g * d2 * d34 / (d + g * (e1 * e2 * e3) * fb);
        const double r1 = d2 * d34 * inverse;  // 1 / D1 .. 1 / D4
        const double r2 = d1 * d34 * inverse;
        const double r3 = d12 * d4 * inverse;
        const double r4 = d12 * d3 * inverse;
        const double b1 = e1 * r2;
        const double b2 = e2 * r3;
        const double b3 = e3 * r4;
        const double sum = b1 * b2 * b3 * (s_[0] * r1) + b3 * b2 * (s_[1] * r2) + b3 * (s_[2] * r3) + s_[3] * r4;
        const double in = feedbackGain_ * kFeedThrough * u + kDirect * u;
        y[0] = (in - sum * fb) * closedLoop + s_[0] * r1;
        y[1] = y[0] * b1 + s_[1] * r2;
        y[2] = y[1] * b2 + s_[2] * r3;
        y[3] = y[2] * b3 + s_[3] * r4;

        feedbackGain_ = saturate(kFeedThrough * u - gain_[3] * k * y[3], levels.inverseFeedback);
        for (int i = 0; i < 4; ++i) gain_[i] = saturate(y[i], levels.inverseStage);
    }
    for (int i = 0; i < 4; ++i) s_[i] = 2.0 * y[i] - s_[i];
    // The output saturations equal the gains the second pass just computed.
    return {y[1] * gain_[1] / 0.25, y[3] * gain_[3] / 0.25};
}

}  // namespace lr8::synths
