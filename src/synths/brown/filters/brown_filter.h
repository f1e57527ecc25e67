#pragma once

#include <array>

#include "synths/brown/filters/brown_lanes.h"

namespace lr8::synths {

// The fixed filters in front of the ladder: a 5.7 Hz DC blocker and a 4-pole
// Butterworth low-pass (two state-variable sections) against aliasing.
// Fixed for a sample rate.
struct BrownPrefilterCoefficients {
    double h1 = 0.0;  // DC-blocker gain
    double y = 0.0;   // low-pass gain tan(pi fc T)
    // 1 / (1 + d y + y^2) of each section, d its damping.
    double normA = 1.0;
    double normB = 1.0;

    static BrownPrefilterCoefficients make(double h1, double y);
};

// The pre-filters of N voices side by side, one per lane. V is the lane type:
// BrownLanes<N>, or a native four-wide vector in the units compiled for AVX2.
template <int N, class V = BrownLanes<N>>
class BrownPrefilter {
public:
    using Value = V;

    Value process(Value x, const BrownPrefilterCoefficients& c);

    // One voice's filter to and from a lane.
    void setLane(int lane, const BrownPrefilter<1>& one);
    void getLane(int lane, BrownPrefilter<1>& one) const;

private:
    template <int, class>
    friend class BrownPrefilter;

    Value dcState_{};
    std::array<Value, 4> lowpass_{};  // s1, s2 of each section
};

// Resonance set-up shared by every voice for a block.
struct BrownResonance {
    double resonance = 0.0;  // "vcf_res" clamped to 0..1
    double k = 0.0;          // ladder feedback gain, bumps included
    double bumps = 0.0;      // 0.1 bumpA + 0.05 bumpB
    double cents = 0.0;      // resonance cents curve
    double inputGain = 1.0;  // ladder input gain

    static BrownResonance make(double res, bool volumeCompensation);
};

// The filter frequency for the cutoff knob alone (Hz): the measured curve from
// 0.3 up, an exponential extension below.
double brownBaseCutoffHz(double smoothedKnob);

// The cutoff kept in range: 1 Hz below 1 Hz, else at most 20600 Hz and 0.47 of
// the working rate.
double brownLimitCutoff(double hz, double workingRate);

// What the ladder tuning needs of the sample rate.
struct BrownLadderTuning {
    double workingRate = 96000.0;
    double correctionBlend = 0.0;  // 0 at 48 kHz .. 1 from 96 kHz: 48k to 96k corrections
    double prewarpTan = 0.0;       // tan of the prewarp reference frequency

    static BrownLadderTuning make(double sampleRate, double workingRate);
};

// The tuned ladder coefficient g' for the limited cutoff m, with the measured
// frequency corrections.
double brownLadderCoefficient(double m, const BrownResonance& r, const BrownLadderTuning& tuning);

// The ladder coefficient and the saturation scale for a limited cutoff m,
// remembered for the last inputs: while the cutoff holds (a sustained note, a
// still envelope) a sample costs a few comparisons instead of tan, atan,
// log2, exp2 and pow.
class BrownCutoffTerms {
public:
    struct Terms {
        double g = 0.0;
        double saturationScale = 1.0;
    };

    const Terms& at(double m, const BrownResonance& r, const BrownLadderTuning& tuning);

private:
    bool remembers(double m, const BrownResonance& r, const BrownLadderTuning& tuning) const;

    double m_ = -1.0;  // no cutoff is negative: the first call computes
    BrownResonance resonance_{};
    BrownLadderTuning tuning_{};
    Terms terms_{};
};

// Soft gain reduction of a ladder stage, 1 / (1 + |v / L|^2.5)^(1 / 2.5): 1 for
// small signals, falling as |v| passes the level L; exactly 1 for |v| <= 1e-15.
double brownSaturation(double v, double level);

// The ladder's saturation levels for one sample, as reciprocals so that ten
// saturations per sub-sample multiply instead of divide.
struct BrownSaturationLevels {
    double inverseStage;
    double inverseFeedback;

    static BrownSaturationLevels make(double stage, double feedback) { return {1.0 / stage, 1.0 / feedback}; }
};

// The nonlinear four-stage ladders of N voices side by side, one per lane,
// each solved in two passes per sample with the stage saturations of the
// previous pass.
template <int N, class V = BrownLanes<N>>
class BrownLadder {
public:
    using Value = V;

    struct Output {
        Value twoPole;
        Value fourPole;
    };
    // u: ladder input; g: tuned coefficient; k: feedback gain; the
    // saturation levels' reciprocals.
    Output process(Value u, Value g, double k, Value inverseStage, Value inverseFeedback);

    // One voice's ladder to and from a lane.
    void setLane(int lane, const BrownLadder<1>& one);
    void getLane(int lane, BrownLadder<1>& one) const;

private:
    template <int, class>
    friend class BrownLadder;

    std::array<Value, 4> s_{};
    std::array<Value, 4> gain_{brown_lanes::splat<V>(1.0), brown_lanes::splat<V>(1.0), brown_lanes::splat<V>(1.0),
                               brown_lanes::splat<V>(1.0)};
    Value feedbackGain_ = brown_lanes::splat<V>(1.0);
};

}  // namespace lr8::synths
