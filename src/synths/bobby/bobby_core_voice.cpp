/*
 * Computes a voice's sample in two halves around the filter lanes. voiceInput advances the
 * envelope, pitch and oscillators and leaves the mix and the ladder coefficients in the voice's
 * lane; voiceOutput scales what the lane gives back. The lanes must step between the two, or the
 * output belongs to an earlier input. The envelope level from the first half also drives the VCA
 * in the second.
 */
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

// The envelope aims a little past its targets so that it reaches them in
// finite time.
constexpr double kEnvOvershoot = 0.0073;

}  // namespace

double BobbyCore::voiceEnvelope(BobbyVoice& v) const {
    const double s = block_.sustain;
    switch (v.stage) {
        case BobbyStage::Attack:
            // Aiming at 2 but stopping at 1 covers half the distance, which keeps the rise fairly
            // straight: a coefficient of 0.01 takes 69 samples from 0.
            v.level += (2.0 - v.level) * block_.attackCoef;
            if (v.level >= 1.0) {
                v.level = 1.0;
                v.stage = BobbyStage::Decay;
            }
            break;
        case BobbyStage::Decay:
            // With s = 0.5 the aim is 0.49635, just under the sustain level, so the test below is
            // met.
            v.level += (s - (1.0 - s) * kEnvOvershoot - v.level) * block_.decayCoef;
            if (v.level <= s) {
                v.level = s;
                v.stage = BobbyStage::Sustain;
            }
            break;
        case BobbyStage::Sustain: v.level = s; break;
        case BobbyStage::Release:
            // The aim scales with the starting level (-0.00365 from 0.5), so the time to reach 0
            // hardly depends on where the release began.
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

void BobbyCore::updateFilterCoefficients(int k, double octaves) {
    // The cap keeps the tangent's argument at 0.45 pi or less, short of its pole at pi / 2.
    const double fc = std::min(fastExp2(octaves) / 0.4349, 0.45 * voiceRate_);
    const double g = std::tan(std::numbers::pi * fc / voiceRate_);
    const double G = g / (1.0 + g);
    const double Y = 1.0 / (1.0 + g);
    const double G2 = G * G;
    const double G4 = G2 * G2;
    // A stage gives G * input + Y * state, so four in a row give G4 * input plus the weighted
    // states. Feeding that back times the resonance and solving for the output divides everything
    // by 1 + resonance * G4; with g = 1 and resonance 2 that is 1.125.
    const double D = 1.0 / (1.0 + filterSettings_.resonance * G4);
    filters_.setCoefficients(k, G, G2 * G * Y * D, G2 * Y * D, G * Y * D, Y * D, G4 * filterSettings_.makeup * D);
}

void BobbyCore::voiceInput(int voiceIndex, double lfo) {
    const BlockValues& b = block_;
    const auto index = static_cast<std::size_t>(voiceIndex);
    BobbyVoice& v = voices_[index];
    VoiceCoefficients& c = coefficients_[index];
    const double pitchBase = pitchBase_[index];
    const double env = voiceEnvelope(v);

    v.age += dt_;
    // Without any LFO depth its share is 0 whatever the fade.
    const double fade = b.lfoInUse ? std::clamp((v.age - b.lfoDelayStart) / b.lfoFadeTime, 0.0, 1.0) : 0.0;
    const double lfoAmount = fade * lfo;

    // Pitch.
    const double vibrato = b.lfoPitchDepth != 0.0 ? lfoAmount * b.lfoPitchDepth / 100.0 : 0.0;
    const double semitones = pitchBase + vibrato + b.tune;
    const std::uint64_t semitoneBits = std::bit_cast<std::uint64_t>(semitones);
    // Comparing bits rather than values reuses the increment only for an identical pitch. Semitone
    // 69 gives 440 Hz.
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
    // t and u were read first, so this sample uses the phase before the step.
    v.advancePhase(inc);

    const double saw = b.saw ? 2.0 * t - 1.0 - polyBlep(t, inc) : 0.0;
    double pulse = 0.0;
    if (b.pulse) {
        // Below 0.25 the envelope sets the depth, above 0.75 the faded LFO moved to 0..1, and
        // between them it is fixed at 1. An amount of 0.4 at depth 0.5 gives a width of 0.2905.
        const double depth = b.pwmMode < 0.25 ? env : (b.pwmMode > 0.75 ? (lfo + 1.0) * 0.5 * fade : 1.0);
        const double w = std::clamp(0.4905 - b.pwmAmount * depth, 0.01, 0.5);
        // The pulse rises at 1 - w and falls at the wrap; each edge gets its own polyBLEP
        // correction.
        pulse = ((t < 1.0 - w ? -1.0 : 1.0) - polyBlep(t, inc) + polyBlep(wrapUnit(t + w), inc)) * 0.99;
    }
    double sub = 0.0;
    if (b.subLevel != 0.0) {
        const double h = inc * 0.5;
        // The flip-flop selects which half of a two-cycle phase t lies in, putting the sub an
        // octave down: t = 0.5 with u = 0.5 gives p = 0.75.
        const double p = (t + (u >= 0.25 ? 1.0 : 0.0)) * 0.5;
        sub = (polyBlep(p, h) + (p < 0.5 ? 1.0 : -1.0) - polyBlep(wrapUnit(p + 0.5), h)) * b.subLevel;
    }
    // Both draws happen even at level 0, so the levels don't shift the noise sequence the voices
    // share.
    const double noise = voiceNoise_.next() * b.noiseLevel;
    const double floorNoise = voiceNoise_.next() * b.floorLevel;

    // The ladder low-pass's cutoff; the mixer and filters run in the lanes.
    const double octaves = c.keyOctaves + b.vcfEnvAmount * env + b.vcfLfo * lfoAmount + b.vcfBend * bend_;
    const std::uint64_t octaveBits = std::bit_cast<std::uint64_t>(octaves);
    if (!c.filterValid || c.octaveBits != octaveBits) {
        updateFilterCoefficients(voiceIndex, octaves);
        c.octaveBits = octaveBits;
        c.filterValid = true;
    }
    filters_.setInput(voiceIndex, floorNoise + sub + pulse + saw + noise);
}

double BobbyCore::voiceOutput(BobbyVoice& v, int k) {
    const BlockValues& b = block_;
    const double vca = b.gateVca ? v.vcaLevel + ((v.gate ? 1.0 : 0.0) - v.vcaLevel) * b.gateCoef : v.level;
    // Stored in both modes because isSounding() reads it: a gated voice stays rendered until this
    // falls below 1e-7, even after its envelope is idle.
    v.vcaLevel = vca;
    return vca * filters_.output(k);
}

}  // namespace lr8::synths
