/*
 * Each call produces one sample of one voice: an envelope step, then oscillators, mixer
 * saturation, a high-pass, a four-stage resonant low-pass and the output level. Envelope, phase,
 * filter states and output level live in the voice and are written back, so a voice needs exactly
 * one call per sample. The noise generator is held outside the voice, so the values a voice gets
 * depend on what was drawn before it.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "synths/bobby_core.h"

namespace lr8::synths {

namespace {

constexpr double kPi = std::numbers::pi;
// The envelope aims a little past its targets so that it reaches them in
// finite time.
constexpr double kEnvOvershoot = 0.0073;

// PolyBLEP residual of a unit step at phase 0 for phase x and increment h.
double blep(double x, double h) {
    // The correction runs from -1 at x = 0 up to 0 at x = h, and from 0 up to 1 just before the
    // wrap. Callers subtract it at a drop of 2 and add it at a rise of 2: the saw at t = 0 gives
    // -1 - (-1) = 0, the middle of its jump.
    if (x < h) {
        const double q = x / h;
        return 2.0 * q - q * q - 1.0;
    }
    if (x > 1.0 - h) {
        const double q = (x - 1.0) / h;
        return q * q + 2.0 * q + 1.0;
    }
    return 0.0;
}

// One subtraction is enough because callers add at most 0.5 to a phase below 1.
double wrapUnit(double x) { return x >= 1.0 ? x - 1.0 : x; }

}  // namespace

double BobbyCore::voiceEnvelope(BobbyVoice& v) const {
    const double s = block.sustain;
    switch (v.stage) {
        case BobbyStage::Attack:
            // Aiming at 2 and stopping at 1 takes about 0.69 time constants from level 0.
            v.level += (2.0 - v.level) * block.attackCoef;
            if (v.level >= 1.0) {
                v.level = 1.0;
                v.stage = BobbyStage::Decay;
            }
            break;
        case BobbyStage::Decay:
            v.level += (s - (1.0 - s) * kEnvOvershoot - v.level) * block.decayCoef;
            if (v.level <= s) {
                v.level = s;
                v.stage = BobbyStage::Sustain;
            }
            break;
        case BobbyStage::Sustain:
            v.level = s;
            break;
        case BobbyStage::Release:
            // The floor of 1e-6 keeps the target below zero even for a release from level 0, so
            // the level can cross zero and the stage reach Idle.
            v.level += (-kEnvOvershoot * std::max(v.releaseFrom, 1e-6) - v.level) * block.releaseCoef;
            if (v.level <= 0.0) {
                v.level = 0.0;
                v.stage = BobbyStage::Idle;
            }
            break;
        case BobbyStage::Idle:
            v.level = 0.0;
            break;
    }
    return v.level;
}

double BobbyCore::renderVoice(BobbyVoice& v, double pitchBase, double lfo) {
    const BlockValues& b = block;
    const double env = voiceEnvelope(v);

    v.age += dt;
    const double fade =
        std::clamp((v.age - b.lfoDelayStart) / std::max(b.lfoFadeTime, 0.0001), 0.0, 1.0);
    const double lfoAmount = fade * lfo;

    // Pitch.
    const double semitones = pitchBase + lfoAmount * b.lfoPitchDepth / 100.0 + b.tune;
    double frequency = 440.0 * std::exp2((semitones - 69.0) / 12.0);
    if (v.detuneSign != 0) frequency *= 1.0 + v.detuneSign * b.unisonDetune;
    const double inc = frequency / voiceRate;
    v.lastIncrement = inc;

    // Oscillators.
    const double t = v.phase;
    const double u = v.subState;
    v.advancePhase(inc);

    const double saw = b.saw ? 2.0 * t - 1.0 - blep(t, inc) : 0.0;
    double pulse = 0.0;
    if (b.pulse) {
        const double depth =
            b.pwmMode < 0.25 ? env : (b.pwmMode > 0.75 ? (lfo + 1.0) * 0.5 * fade : 1.0);
        // At full amount and depth the width is 0.4905 - 0.4555 = 0.035 of a cycle; the clamp
        // keeps both edges present.
        const double w = std::clamp(0.4905 - b.pwmAmount * 0.4555 * depth, 0.01, 0.5);
        pulse = ((t < 1.0 - w ? -1.0 : 1.0) - blep(t, inc) + blep(wrapUnit(t + w), inc)) * 0.99;
    }
    const double h = inc * 0.5;
    // p covers two oscillator cycles, with u choosing the half, so its increment h is half of inc.
    const double p = (t + (u >= 0.25 ? 1.0 : 0.0)) * 0.5;
    const double sub = (blep(p, h) + (p < 0.5 ? 1.0 : -1.0) - blep(wrapUnit(p + 0.5), h)) * b.subLevel;
    const double noise = voiceNoise.next() * b.noiseLevel;
    const double floorNoise = voiceNoise.next() * b.floorLevel;

    // Mixer saturation.
    double x = floorNoise + sub + pulse + saw + noise;
    if (cal.mixDrive0 > 0.0) x = std::tanh(cal.mixDrive0 * x) / cal.mixDrive0;
    // A drive of 0 is the limit of the soft knee: no limiting (not a division by 0).
    const double ax = std::fabs(x);
    // Above the knee the output approaches mixKnee + 1 / mixDrive and starts with slope 1, so the
    // curve has no corner.
    if (ax > cal.mixKnee && cal.mixDrive != 0.0) {
        x = std::copysign(cal.mixKnee + std::tanh((ax - cal.mixKnee) * cal.mixDrive) / cal.mixDrive, x);
    }
    x += cal.mixAsym * x * x;

    // High-pass (trapezoidal one-pole).
    const double hv = (x - v.hpfState) * b.highPassCoef;
    const double hlp = v.hpfState + hv;
    v.hpfState = hlp + hv;
    x -= hlp;

    // Ladder low-pass with resonance, solved without a unit delay in the loop.
    const double octaves = (v.note - 36) * b.vcfKybd / 12.0 + b.vcfBase + b.vcfEnvAmount * env +
                           b.vcfLfo * lfoAmount + b.vcfBend * bend;
    // The cap at 0.45 of the rate keeps the tangent below its pole at half the rate; g stays under
    // about 6.4.
    const double fc = std::min(std::exp2(octaves) / 0.4349, 0.45 * voiceRate);
    const double g = std::tan(kPi * fc / voiceRate);
    const double G = g / (1.0 + g);
    const double Y = 1.0 / (1.0 + g);
    const double G2 = G * G;
    const double G4 = G2 * G2;
    const double k = b.resonance;
    // Each stage outputs G * in + Y * state. Chaining four and substituting in = makeup * x - k *
    // output gives this closed form for the output, so the feedback uses the current sample.
    double estimate = (G2 * G * Y * v.ladder1 + G2 * Y * v.ladder2 + G * Y * v.ladder3 +
                       Y * v.ladder4 + G4 * b.makeup * x) /
                      (1.0 + k * G4);
    if (cal.fbSat > 0.0) estimate = std::tanh(cal.fbSat * estimate) / cal.fbSat;
    double in = b.makeup * x - k * estimate;
    // The k > 0 test also keeps a from being 0, which would divide by zero.
    if (cal.inSat > 0.0 && k > 0.0) {
        const double a = cal.inSat * k / 1.685;
        in = std::tanh(a * in) / a;
    }
    for (double* stage : {&v.ladder1, &v.ladder2, &v.ladder3, &v.ladder4}) {
        const double sv = (in - *stage) * G;
        const double sy = *stage + sv;
        *stage = sy + sv;
        in = sy;
    }

    // VCA.
    const double vca = b.gateVca ? v.vcaLevel + ((v.gate ? 1.0 : 0.0) - v.vcaLevel) * b.gateCoef : env;
    // Stored in both modes, so a switch to the gate mode continues from the last envelope level.
    v.vcaLevel = vca;
    return vca * in;
}

}  // namespace lr8::synths
