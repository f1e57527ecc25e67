#pragma once

// What the brown filters do to a sample, for any lane type: the baseline unit
// instantiates it for one, two and four lanes, the unit compiled for AVX2 for
// a native four-wide vector. Every lane type does the same arithmetic in the
// same order, so every lane's result is the same to the bit.
#include "synths/brown/filters/brown_filter.h"
#include "synths/brown/brown_power.h"

namespace lr8::synths {

namespace brown_filter_process {

inline constexpr double kDampingA = 1.8477457501847745;
inline constexpr double kDampingB = 0.765345170671973;
inline constexpr double kFeedThrough = 0.3;  // input share through the feedback saturator
inline constexpr double kDirect = 0.7;       // input share that bypasses it

template <class T>
[[gnu::always_inline]] inline T svf(T in, double y, double damping, double norm, T& s1, T& s2) {
    const T hp = (in - (y + damping) * s1 - s2) * norm;
    const T bp = y * hp + s1;
    const T lp = y * bp + s2;
    s1 = y * hp + bp;
    s2 = y * bp + lp;
    return lp;
}

// The saturation for a = |v / L|: a^2.5 with sqrt.
template <class V>
[[gnu::always_inline]] inline V saturationOf(V a) {
    return brownInverseRootOfOnePlus(a * a * brown_lanes::sqrt(a));
}

template <class V>
[[gnu::always_inline]] inline V saturate(V v, V inverseLevel) {
    const V a = brown_lanes::abs(v);
    return brown_lanes::select<V>(brown_lanes::lessEqual(a, brown_lanes::splat<V>(1e-15)), brown_lanes::splat<V>(1.0),
                                  saturationOf(a * inverseLevel));
}

}  // namespace brown_filter_process

template <int N, class V>
V BrownPrefilter<N, V>::process(Value x, const BrownPrefilterCoefficients& c) {
    const Value v = (x - dcState_) * c.h1;
    x -= dcState_ + v;
    dcState_ += 2.0 * v;
    using namespace brown_filter_process;
    x = svf(x, c.y, kDampingA, c.normA, lowpass_[0], lowpass_[1]);
    return svf(x, c.y, kDampingB, c.normB, lowpass_[2], lowpass_[3]);
}

// Each pass solves the four stages with the feedback in closed form. Written
// over D = D1 D2 D3 D4, the two divisions it needs (1 / D for the stages and
// one for the feedback loop) both start as soon as the gains are known.
template <int N, class V>
typename BrownLadder<N, V>::Output BrownLadder<N, V>::process(Value u, Value g, double k, Value inverseStage,
                                                              Value inverseFeedback) {
    using namespace brown_filter_process;
    std::array<Value, 4> y{};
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
        const Value sum = b1 * b2 * b3 * (s_[0] * r1) + b3 * b2 * (s_[1] * r2) + b3 * (s_[2] * r3) + s_[3] * r4;
        const Value in = feedbackGain_ * kFeedThrough * u + kDirect * u;
        y[0] = (in - sum * fb) * closedLoop + s_[0] * r1;
        y[1] = y[0] * b1 + s_[1] * r2;
        y[2] = y[1] * b2 + s_[2] * r3;
        y[3] = y[2] * b3 + s_[3] * r4;

        feedbackGain_ = saturate(kFeedThrough * u - gain_[3] * k * y[3], inverseFeedback);
        for (int i = 0; i < 4; ++i) gain_[i] = saturate(y[i], inverseStage);
    }
    for (int i = 0; i < 4; ++i) s_[i] = 2.0 * y[i] - s_[i];
    // The output saturations equal the gains the second pass just computed.
    return {y[1] * gain_[1] / 0.25, y[3] * gain_[3] / 0.25};
}

}  // namespace lr8::synths
