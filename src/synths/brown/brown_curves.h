#pragma once

#include "synths/dsp/curve_table.h"

namespace lr8::synths {

// The brown engine's measured curves that the envelope, pitch and glide read;
// built at program start and never changed.
struct BrownCurves {
    CurveTable attackShape;      // attack position -> 1 - level
    CurveTable attackTime;       // "env_a" from 0.15 -> seconds
    CurveTable shortAttackTime;  // "env_a" below 0.15 -> seconds
    CurveTable decay;            // "env_d" -> seconds
    CurveTable releaseTime;      // "env_r" -> release time unit U (seconds)
    CurveTable releaseW;         // "env_r" -> release shape point w (seconds)
    CurveTable releaseC;         // "env_r" -> release shape point c (seconds)
    CurveTable releaseE;         // "env_r" -> release shape point C (seconds)
    CurveTable cutoff;           // smoothed "vcf_cutoff" from 0.3 -> Hz
    CurveTable lfoRate;          // "lfo_rate" -> Hz
    CurveTable dcoLfoDepth;      // "dco_lfo" -> cents
    CurveTable pulseWidth;       // PWM amount -> pulse width
    CurveTable glideA;           // "porta_amount" -> r (seconds)
    CurveTable glideB;           // "porta_amount" -> u (seconds)
};

// The curves that only the filter, distortion and glide set-up read; built on
// first use (safe when several threads read first at once).
struct BrownLateCurves {
    CurveTable resonanceGain;     // "vcf_res" -> ladder feedback gain
    CurveTable filterEnv;         // "vcf_env" -> octaves
    CurveTable filterEnvFull;     // "vcf_env" with "vcf_env_full" -> octaves
    CurveTable filterLfoDepth;    // "vcf_mod" -> octaves
    CurveTable highCutoffCents;   // log2 filter frequency -> cents
    CurveTable resonanceCents;    // "vcf_res" -> cents
    CurveTable saturationDb;      // limited cutoff (Hz) -> dB
    CurveTable clickDb;           // log2 limited cutoff -> dB
    CurveTable distortionDrive;   // "distortion" -> drive factor
    CurveTable linearGlideTime;   // "porta_amount" with "porta_long" -> seconds
    CurveTable shortGlideFactor;  // "porta_amount" below 0.3 -> factor
};

const BrownCurves& brownCurves();
const BrownLateCurves& brownLateCurves();

// The attack shape read backwards: the position at which the (falling) curve
// equals y, linear between points; the first or last x outside its y range.
double attackShapePosition(double y);

// Decay dips at knob D ("env_d") and sustain S, interpolated over the knob
// grid and over three sustain rows (S clamped to 0..0.5).
double decayDipAmplitude(double decayKnob, double sustain);
double decayDipTime(double decayKnob, double sustain);

// Length in beats of a tempo-synced LFO cycle; index clamped to 0..40.
double lfoSyncBeats(int index);

// Filter tuning corrections in cents at (log2 cutoff, resonance), bilinear
// over the measured grid, for the two measured working rates.
double cutoffCorrection48k(double log2Cutoff, double resonance);
double cutoffCorrection96k(double log2Cutoff, double resonance);

}  // namespace lr8::synths
