#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "synths/bobby/bobby_core.h"
#include "synths/dsp/fast_math.h"
#include "synths/dsp/poly_blep.h"

namespace lr8::synths {

namespace {

constexpr double kPi = std::numbers::pi;
// The envelope aims a little past its targets so that it reaches them in
// finite time.
constexpr double kEnvOvershoot = 0.0073;

}  // namespace

double BobbyCore::voiceEnvelope(BobbyVoice& v) const {
    const double s = block_.sustain;
    switch (v.stage) {
        case BobbyStage::Attack:
            v.level += (2.0 - v.level) * block_.attackCoef;
            if (v.level >= 1.0) {
                v.level = 1.0;
                v.stage = BobbyStage::Decay;
            }
            break;
        case BobbyStage::Decay:
            v.level += (s - (1.0 - s) * kEnvOvershoot - v.level) * block_.decayCoef;
            if (v.level <= s) {
                v.level = s;
                v.stage = BobbyStage::Sustain;
            }
            break;
        case BobbyStage::Sustain: v.level = s; break;
        case BobbyStage::Release:
            v.level += (-kEnvOvershoot * std::max(v.releaseFrom, 1e-6) - v.level) * block_.releaseCoef;
            if (v.level <= 0.0) {
                v.level = 0.0;
                v.stage = BobbyStage::Idle;
            }
            break;
        case BobbyStage::Idle: v.level = 0.0; break;
    }
    return v.level;
}

void BobbyCore::updateFilterCoefficients(VoiceCoefficients& c, double octaves) const {
    const double fc = std::min(fastExp2(octaves) / 0.4349, 0.45 * voiceRate_);
    const double g = std::tan(kPi * fc / voiceRate_);
    const double G = g / (1.0 + g);
    const double Y = 1.0 / (1.0 + g);
    const double G2 = G * G;
    const double G4 = G2 * G2;
    const double D = 1.0 / (1.0 + block_.resonance * G4);
    c.gain = G;
    c.ladder1Weight = G2 * G * Y * D;
    c.ladder2Weight = G2 * Y * D;
    c.ladder3Weight = G * Y * D;
    c.ladder4Weight = Y * D;
    c.inputWeight = G4 * block_.makeup * D;
}

double BobbyCore::renderVoice(BobbyVoice& v, VoiceCoefficients& c, double pitchBase, double lfo) {
    const BlockValues& b = block_;
    const double env = voiceEnvelope(v);

    v.age += dt_;
    const double fade = std::clamp((v.age - b.lfoDelayStart) / b.lfoFadeTime, 0.0, 1.0);
    const double lfoAmount = fade * lfo;

    // Pitch.
    const double semitones = pitchBase + lfoAmount * b.lfoPitchDepth / 100.0 + b.tune;
    const std::uint64_t semitoneBits = std::bit_cast<std::uint64_t>(semitones);
    if (!c.pitchValid || c.semitoneBits != semitoneBits) {
        double frequency = 440.0 * fastExp2((semitones - 69.0) / 12.0);
        if (v.detuneSign != 0) frequency *= 1.0 + v.detuneSign * b.unisonDetune;
        c.increment = frequency / voiceRate_;
        c.semitoneBits = semitoneBits;
        c.pitchValid = true;
    }
    const double inc = c.increment;
    v.lastIncrement = inc;

    // Oscillators.
    const double t = v.phase;
    const double u = v.subState;
    v.advancePhase(inc);

    const double saw = b.saw ? 2.0 * t - 1.0 - polyBlep(t, inc) : 0.0;
    double pulse = 0.0;
    if (b.pulse) {
        const double depth = b.pwmMode < 0.25 ? env : (b.pwmMode > 0.75 ? (lfo + 1.0) * 0.5 * fade : 1.0);
        const double w = std::clamp(0.4905 - b.pwmAmount * depth, 0.01, 0.5);
        pulse = ((t < 1.0 - w ? -1.0 : 1.0) - polyBlep(t, inc) + polyBlep(wrapUnit(t + w), inc)) * 0.99;
    }
    const double h = inc * 0.5;
    const double p = (t + (u >= 0.25 ? 1.0 : 0.0)) * 0.5;
    const double sub = (polyBlep(p, h) + (p < 0.5 ? 1.0 : -1.0) - polyBlep(wrapUnit(p + 0.5), h)) * b.subLevel;
    const double noise = voiceNoise_.next() * b.noiseLevel;
    const double floorNoise = voiceNoise_.next() * b.floorLevel;

    // Mixer saturation.
    double x = floorNoise + sub + pulse + saw + noise;
    if (cal_.mixDrive0 > 0.0) x = fastTanh(cal_.mixDrive0 * x) * b.mixDriveInverse;
    // A drive of 0 is the limit of the soft knee: no limiting (not a division by 0).
    const double ax = std::fabs(x);
    if (ax > cal_.mixKnee && cal_.mixDrive != 0.0) {
        x = std::copysign(cal_.mixKnee + fastTanh((ax - cal_.mixKnee) * cal_.mixDrive) / cal_.mixDrive, x);
    }
    x += cal_.mixAsym * x * x;

    // High-pass (trapezoidal one-pole).
    const double hv = (x - v.hpfState) * b.highPassCoef;
    const double hlp = v.hpfState + hv;
    v.hpfState = hlp + hv;
    x -= hlp;

    // Ladder low-pass with resonance, solved without a unit delay in the loop.
    const double octaves = c.keyOctaves + b.vcfEnvAmount * env + b.vcfLfo * lfoAmount + b.vcfBend * bend_;
    const std::uint64_t octaveBits = std::bit_cast<std::uint64_t>(octaves);
    if (!c.filterValid || c.octaveBits != octaveBits) {
        updateFilterCoefficients(c, octaves);
        c.octaveBits = octaveBits;
        c.filterValid = true;
    }
    const double G = c.gain;
    const double k = b.resonance;
    double estimate = c.ladder1Weight * v.ladder1 + c.ladder2Weight * v.ladder2 + c.ladder3Weight * v.ladder3 +
                      c.ladder4Weight * v.ladder4 + c.inputWeight * x;
    if (cal_.fbSat > 0.0) estimate = fastTanh(cal_.fbSat * estimate) / cal_.fbSat;
    double in = b.makeup * x - k * estimate;
    if (cal_.inSat > 0.0 && k > 0.0) {
        in = fastTanh(b.inputSaturation * in) * b.inputSaturationInverse;
    }
    const auto stage = [G](double& state, double input) {
        const double sv = (input - state) * G;
        const double sy = state + sv;
        state = sy + sv;
        return sy;
    };
    in = stage(v.ladder4, stage(v.ladder3, stage(v.ladder2, stage(v.ladder1, in))));

    // VCA.
    const double vca = b.gateVca ? v.vcaLevel + ((v.gate ? 1.0 : 0.0) - v.vcaLevel) * b.gateCoef : env;
    v.vcaLevel = vca;
    return vca * in;
}

}  // namespace lr8::synths
