/*
 * Computes one drum hit sample by sample. start turns the parameters into per-frame multipliers
 * and clears the state, so a reused voice carries nothing over. render then sweeps the pitch,
 * takes a tone from toneSample, mixes in filtered noise, and runs the sum through crush (algorithm
 * 3), the drive stage and the output high-pass. The voice ends itself once its envelopes or its
 * release fade are low enough.
 */
#include "mix/drums/fm_drum_voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "json/ecma_math.h"
#include "json/number_text.h"
#include "synths/dsp/fast_math.h"
#include "wa/fdlibm.h"

namespace lr8::mix {
namespace {

namespace fd = lr8::wa::fdlibm;
using synths::fastExp;
using synths::fastSin;
using synths::fastSinTurns;
using synths::fastTanh;

// Turns semitones into a natural exponent: a sweep of 12 gives exp(0.693), so the pitch starts at
// twice the frequency.
constexpr double kLn2Over12 = 0.057762265046662105;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kFoldQuarterTurn = 1.5707963;  // as tuned, not full-precision pi/2

double fraction(double x) { return x - std::floor(x); }

// Multiplier per frame that falls 60 dB over the given seconds.
double sixtyDbMultiplier(double seconds, double sampleRate) { return fd::exp(-kLn1000 / (seconds * sampleRate)); }

}  // namespace

void svfCoefficients(SvfFilter& filter, double f, double q, double sampleRate) {
    if (f < 10.0) f = 10.0;
    // The reset also wipes the coefficients, so it must come before they are set.
    filter = SvfFilter{};
    // The tangent grows without bound towards half the sample rate; the cap at 0.45 keeps g below
    // about 6.4.
    filter.g = fd::tan(std::numbers::pi * std::min(f, 0.45 * sampleRate) / sampleRate);
    filter.k = 1.0 / std::max(q, 0.1);
    filter.a1 = 1.0 / ((filter.g + filter.k) * filter.g + 1.0);
}

void FmDrumVoice::start(const FmDrumParams& p, double r) {
    const double sr = sampleRate_;
    params_ = p;
    active_ = true;
    releasing_ = false;
    level_ = 1.0;
    releaseMul_ = 1.0;
    phase1_ = phase2_ = phase3_ = 0.0;
    h0_ = h1_ = 0.0;

    ampEnv_ = 1.0;
    ampMul_ = sixtyDbMultiplier(std::max(0.005, p.ampDecay), sr);
    fmEnv_ = 1.0;
    fmMul_ = sixtyDbMultiplier(std::max(0.001, p.fmDec), sr);
    pitchEnv_ = 1.0;
    pitchMul_ = fd::exp(-1.0 / (std::max(0.0005, p.pTime) * sr));  // a time constant
    noiseEnv_ = 1.0;
    noiseMul_ = sixtyDbMultiplier(std::max(0.002, p.noiseDecay), sr);

    attack_ = 0.0;
    attackInc_ = 1.0 / (sr * 0.0004);  // 0.4 ms fade-in

    svfCoefficients(noiseFilter_, p.noiseFreq, p.noiseQ, sr);
    svfCoefficients(outputFilter_, p.lowCut, 0.707, sr);

    preGain_ = p.drive * p.drive * 24.0 + 1.0;
    // Brings an input of 1 back to about 1 after the tanh, whatever the drive.
    makeup_ = 1.0 / fd::tanh(preGain_);
    // The drive lifts the quiet tail, so the end threshold drops by the same factor. A drive of
    // 0.5 gives a gain of 7 and a threshold of 0.0001 / 7.
    endLevel_ = 0.0001 / preGain_;
    fbAmt_ = p.fb * p.fb * 2.6;

    if (p.algo == 3) {
        // Warp 0.5 holds each sample for 11 frames and rounds to 2^8 = 256 steps per unit; warp 1
        // gives 41 frames and 8 steps. A quant_ of 0 turns the rounding off.
        holdLen_ = std::floor(p.warp * p.warp * 40.0) + 1.0;
        quant_ = p.warp > 0.001 ? json::mathPow(2.0, 13.0 - 10.0 * p.warp) : 0.0;
    } else {
        holdLen_ = 1.0;
        quant_ = 0.0;
    }
    holdCount_ = 0.0;
    held_ = 0.0;

    sampleIndex_ = 0.0;
    // A whole number of frames, at least 1, so that the fmod in render hits exactly 0 at each
    // burst and never divides by zero.
    burstPeriod_ = std::max(1.0, json::mathRound(p.burstGap * sr));
    burstSpan_ = static_cast<double>(json::toUint32(p.bursts)) * burstPeriod_;
    burstEnv_ = 0.0;
    burstMul_ = fd::exp(-kLn1000 / (sr * 0.009));

    rng_ = json::toUint32(r * 4294967295.0);
    // Xorshift would stay at zero and turn the noise into a constant.
    if (rng_ == 0) rng_ = 1;
}

double FmDrumVoice::toneSample(double index, double n) {
    const FmDrumParams& p = params_;
    double o;
    switch (p.algo) {
        case 0: {  // Deep: 3 -> 2 -> 1 with feedback on 3
            // The feedback uses the mean of the last two outputs, which damps the alternation that
            // a single-sample loop tends to fall into.
            const double m3 = fastSin((h0_ + h1_) * fbAmt_ * 0.5 + kTwoPi * phase3_);
            h1_ = h0_;
            h0_ = m3;
            const double m2 = fastSin(kTwoPi * phase2_ + index * 0.5 * m3);
            o = fastSin(m2 * index + kTwoPi * phase1_);
            break;
        }
        case 2: {  // Ring: carrier times its modulator
            const double m3 = fastSin((h0_ + h1_) * fbAmt_ * 0.5 + kTwoPi * phase3_);
            h1_ = h0_;
            h0_ = m3;
            const double m2 = fastSin(kTwoPi * phase2_ + index * 0.7 * m3);
            const double c = fastSin(kTwoPi * phase1_ + index * 0.35 * m2);
            o = c * m2 * 1.2 + c * 0.2;
            break;
        }
        default: {  // Clang and Crush: 2 and 3 in parallel, noisy carrier feedback
            o = fastSin((fastSinTurns(phase3_) * 0.75 + fastSinTurns(phase2_)) * index + kTwoPi * phase1_ +
                         (h0_ + h1_) * fbAmt_ * 0.5 + 2.0 * n * p.noise * fmEnv_);
            h1_ = h0_;
            // Stored before the wave fold below, so warp does not alter the feedback.
            h0_ = o;
            break;
        }
    }
    if (p.algo != 3 && p.warp > 0.0005) {
        // Warp sets both the fold depth and its share of the mix. At warp 1, an input rising from
        // 0 to 1 sweeps the sine through two full turns.
        o = fastSin((p.warp * 7.0 + 1.0) * o * kFoldQuarterTurn) * p.warp + (1.0 - p.warp) * o;
    }
    return o;
}

// Sample-hold and amplitude quantisation of the Crush algorithm.
double FmDrumVoice::crush(double x) {
    if (holdCount_ > 0.0) {
        holdCount_ -= 1.0;
    } else {
        held_ = x;
        // The frame that takes the sample counts as one, hence the minus 1.
        holdCount_ = holdLen_ - 1.0;
    }
    if (quant_ != 0.0) return json::mathRound(quant_ * held_) / quant_;
    return held_;
}

void FmDrumVoice::render(float* out, int from, int to) {
    const FmDrumParams& p = params_;
    // Operator frequencies to phase steps, without a division per sample.
    const double step1 = 1.0 / sampleRate_;
    const double step2 = p.ratio * step1;
    const double step3 = p.ratio * p.ratio2 * step1;
    for (int i = from; i < to && active_; ++i) {
        // exp(0) is exactly 1: lanes without a sweep skip it.
        const double f = p.pEnv == 0.0 ? p.freq : p.freq * fastExp(p.pEnv * kLn2Over12 * pitchEnv_);
        pitchEnv_ *= pitchMul_;

        // Phases count in turns and wrap to 0..1, so precision does not fall during long sounds.
        phase1_ = fraction(phase1_ + f * step1);
        phase2_ = fraction(phase2_ + f * step2);
        phase3_ = fraction(phase3_ + f * step3);

        const double index = p.fmIndex * fmEnv_;

        rng_ ^= rng_ << 13;
        rng_ ^= rng_ >> 17;
        rng_ ^= rng_ << 5;
        const double n = rng_ * 0x1p-31 - 1.0;

        const double o = toneSample(index, n);
        noiseFilter_.step(n);

        double e;
        // noiseEnv_ waits at 1 until the bursts are over, which also keeps the voice active
        // through them. With a period of 480 and 3 bursts, the envelope restarts at frames 0, 480
        // and 960, and the noise tail begins at 1440.
        if (sampleIndex_ < burstSpan_) {
            if (std::fmod(sampleIndex_, burstPeriod_) == 0.0) burstEnv_ = 1.0;
            e = burstEnv_;
            burstEnv_ *= burstMul_;
        } else {
            e = noiseEnv_;
            noiseEnv_ *= noiseMul_;
        }
        sampleIndex_ += 1.0;

        const double a = ampEnv_;
        ampEnv_ *= ampMul_;
        const double ns = p.noiseMode == 1 ? noiseFilter_.hp : noiseFilter_.bp;
        double x = e * ns * p.noise * p.noiseLevel + a * o * (1.0 - 0.55 * p.noise);
        fmEnv_ *= fmMul_;
        if (attack_ < 1.0) {
            x *= attack_;
            attack_ += attackInc_;
        }

        if (p.algo == 3) x = crush(x);

        const double y = fastTanh(x * preGain_);
        outputFilter_.step(y * makeup_);
        out[i] += static_cast<float>(outputFilter_.hp * p.outGain * level_);

        if (releasing_) level_ *= releaseMul_;
        // A released voice ends at -80 dB, a third later than its 60 dB fade time: a 4 ms release
        // lasts about 5.3 ms.
        if ((ampEnv_ < endLevel_ && noiseEnv_ < endLevel_) || level_ < 0.0001) active_ = false;
    }
}

}  // namespace lr8::mix
