// The millie voice's block plan: what its steps read of the settings,
// velocity, note, bend and tempo, worked out once at the start of a block so
// that the steps themselves only branch on choices already made.
#include <algorithm>
#include <cmath>

#include "synths/dsp/engine_math.h"
#include "synths/millie/millie_voice.h"
#include "synths/millie/millie_voice_detail.h"
#include "synths/millie/millie_voice_tables.h"

namespace lr8::synths {

namespace {

using namespace millie_detail;

}  // namespace

// A knob exactly on a threshold takes the higher choice.
MillieVoice::Choice MillieVoice::choiceOf(double knob) {
    return knob < kFirstChoice ? Choice::First : (knob < kLastChoice ? Choice::Middle : Choice::Last);
}

// The order matters at the end: vco3Heard reads vco3Knob, the oscillator plans, filterSource and
// cutoffMoves, so planVco3(), planOscillators() and planFilter() have to run before it.
void MillieVoice::planBlock() {
    planEnvelope(0, Env1Attack, VelEnv1);
    planEnvelope(1, Env2Attack, VelEnv2);
    planLfo();
    planPitch();
    planVco3();
    planOscillators();
    planFilter();
    const auto modulatesWithVco3 = [](const OscillatorPlan& p) { return p.modulated && p.source == Choice::Middle; };
    // VCO 3 counts as heard when it is in the mix or when it modulates something with a depth.
    // With its mix level at 0 it is still needed if, say, an oscillator has the middle source and
    // a mod knob above 0.5.
    plan_.vco3Heard = plan_.vco3Knob != 0.0 || modulatesWithVco3(plan_.vco[0]) || modulatesWithVco3(plan_.vco[1]) ||
                      (plan_.filterSource == Choice::Middle && plan_.cutoffMoves);
    // One knob serves two levels, with silence for both at 0.5: 0.75 gives noise 0.5 and VCO 3
    // nothing, 0.25 gives VCO 3 0.5 and no noise.
    plan_.noiseKnob = std::max(2.0 * slot(Vco3Mix) - 1.0, 0.0);
    plan_.vcaGain = vcaGain_(vcaGainDb(), dbToGain);
    plan_.master = slot(Master);
    plan_.volume = slot(Volume);
}

// Relies on attack, decay and sustain sitting in consecutive slots from firstSlot. The velocity
// knob is bipolar, and 0.5 leaves the attack alone.
void MillieVoice::planEnvelope(int k, int firstSlot, int velocitySlot) {
    double attack = slot(firstSlot);
    const double decay = slot(firstSlot + 1);
    const double amount = 2.0 * slot(velocitySlot) - 1.0;
    double factor = 1.0;
    if (amount > 0.0) {
        attack += vel_.attackCurve * amount * 0.525;  // harder, slower
    } else if (amount < 0.0) {
        // With amount = -1, velocity 24 gives 1 - 0.5 = 0.5, half the attack time. From velocity
        // 48 up the sum reaches 0, and the floor of 0.003 takes over.
        factor = std::max(0.003, std::min(velocity_ / 48.0, 1.0) * amount + 1.0);  // harder, faster
    }
    const auto i = static_cast<std::size_t>(k);
    Envelope& e = envelopes_[i];
    // What remains of an exponential fall after one step of dt_ with time constant tau. The floors
    // on the two times below keep tau above zero, so knobs at 0 still give a finite exponent.
    const auto fall = [this](double tau) { return std::exp(-dt_ / tau); };
    plan_.attackRise[i] = 1.0 - e.attackFactor(std::max(0.00215, attack * 4.752 * factor), fall);
    plan_.decayFactor[i] = e.decayFactor(std::max(0.0049, decay * 9.9036), fall);
    plan_.sustain[i] = slot(firstSlot + 2);
}

void MillieVoice::planLfo() {
    plan_.lfoRate = lfoRate();
    const double shape = slot(LfoShape);
    // The tests run upwards, so each wave starts at the previous threshold: 0.525 itself is
    // already HalfSquare.
    plan_.lfoWave = shape < 0.125          ? LfoWave::Triangle
                     : shape < kFirstChoice ? LfoWave::Sine
                     : shape < 0.525        ? LfoWave::Ramp
                     : shape < 0.675        ? LfoWave::HalfSquare
                     : shape < 0.925        ? LfoWave::Square
                                            : LfoWave::Noise;
    // A knob at or below 1e-6 becomes an exact 0; above that the value is ten times the knob, so
    // 0.5 gives 5.
    plan_.lfoIntro = slot(LfoIntro) > 1e-6 ? 10.0 * slot(LfoIntro) : 0.0;
    plan_.vibratoIncrement = vibratoIncrement();
    // Faster vibrato is slightly shallower: at full amount the depth goes from about 120.4 at rate
    // 0 to 114.4 at rate 1.
    plan_.vibratoDepth = (1.0247 - slot(VibRate) * 0.051) * slot(VibAmount) * 117.5;
}

void MillieVoice::planPitch() {
    const double octaveKnob = slot(KeyOctave);
    const int octave = octaveKnob < 0.1375   ? -2
                       : octaveKnob < 0.3625 ? -1
                       : octaveKnob < 0.6375 ? 0
                       : octaveKnob < 0.8625 ? 1
                                             : 2;
    // The knob moves the reference pitch from 430 to 450 Hz: 0.5 is 440 Hz and 0 cents, 1 is about
    // +38.9 cents, 0 about -39.8.
    const double tune = tuneCents_(slot(Tune), [](double t) { return 1200.0 * std::log2((t * 20.0 + 430.0) / 440.0); });
    plan_.bendCents = 100.0 * bend_;
    plan_.base0 = tune + 1200.0 * octave;
}

void MillieVoice::planVco3() {
    plan_.vco3Audio = slot(Vco3LfoMode) < kFirstChoice;
    // Two octaves either way, with 0.5 as no offset.
    plan_.vco3OffsetCents = (slot(Vco3Freq) - 0.5) * 4800.0;
    const double v = velocity_;
    const double velocityToPitch = 2.0 * slot(VelVco3) - 1.0;
    plan_.vco3VelocityPitch = velocityToPitch > 0.0;
    // Two straight pieces that meet at velocity 64: velocity 1 gives 0 cents, 64 gives 129 and 127
    // gives 3508, before scaling by the knob. Below the knob's centre the product is negative and
    // vco3VelocityPitch is false; that half sets the gain further down instead.
    plan_.vco3VelocityCents =
        velocityToPitch * (v <= 64.0 ? (v - 1.0) * 129.0 / 63.0 : (v - 64.0) * 3379.0 / 63.0 + 129.0);
    plan_.vco3Shape = choiceOf(slot(Vco3Shape));
    plan_.vco3EnvelopeSource = choiceOf(slot(Vco3EnvSrc));

    plan_.vco3Knob = std::max(1.0 - 2.0 * slot(Vco3Mix), 0.0);
    plan_.vco3Gain = 1.0;
    if (slot(VelVco3) < 0.5) {
        // Decibels in two pieces that meet at 3.3 for velocity 64 and reach 7.1 at 127. With the
        // knob at 0.25 only half is used, so velocity 127 gives 3.55 dB.
        const double e = v <= 64.0 ? (v - 1.0) * 3.3 / 63.0 : (v - 64.0) * 3.8 / 63.0 + 3.3;
        plan_.vco3Gain = vco3VelocityGain_((1.0 - 2.0 * slot(VelVco3)) * e, dbToGain);
    }
}

void MillieVoice::planOscillators() {
    // These tables pair up by index: entry k of each belongs to oscillator k of the plan.
    static constexpr std::array<int, 2> freqSlot = {Vco1Freq, Vco2Freq};
    static constexpr std::array<int, 2> widthSlot = {Vco1Pw, Vco2Pw};
    static constexpr std::array<int, 2> modSlot = {Vco1Mod, Vco2Mod};
    static constexpr std::array<int, 2> sourceSlot = {Vco1ModSrc, Vco2ModSrc};
    static constexpr std::array<int, 2> velocityFmSlot = {VelVco1Mod, VelVco2Mod};
    static constexpr std::array<int, 2> velocityLevelSlot = {VelVco1, VelVco2};
    static constexpr std::array<int, 2> mixSlot = {Vco1Mix, Vco2Mix};
    const double v = velocity_;
    for (std::size_t k = 0; k < 2; ++k) {
        OscillatorPlan& p = plan_.vco[k];
        p.source = choiceOf(slot(sourceSlot[k]));
        const double velocityKnob = slot(velocityFmSlot[k]);
        // Only the lower half of the velocity knob adds FM: at velocity 127 a knob of 0 gives
        // 0.43, 0.25 gives 0.215, and 0.5 or more gives none.
        const double velocityFm = velocityKnob < 0.5 ? (v / 127.0) * 0.43 * (1.0 - 2.0 * velocityKnob) : 0.0;
        const double modKnob = slot(modSlot[k]);
        p.fmDepth = fmDepth(modKnob, velocityFm, p.source == Choice::First);
        // Pulse-width modulation lives in the upper half of the mod knob and tops out at 0.188.
        p.pwDepth = modKnob > 0.5 ? (modKnob - 0.5) * 0.376 : 0.0;
        p.modulated = p.fmDepth != 0.0 || modKnob > 0.5;
        p.offsetCents = (slot(freqSlot[k]) - 0.5) * 4800.0;
        const double widthKnob = slot(widthSlot[k]);
        // The pieces meet at 0.1, since 0.8 * 0.1 + 0.02 = 0.1. The width stays between 0.02 and
        // 0.9, so the pulse never closes.
        p.width = widthKnob < 0.1 ? 0.8 * widthKnob + 0.02 : std::min(widthKnob, 0.9);
        p.mix = slot(mixSlot[k]);
        p.velocityLevel = slot(velocityLevelSlot[k]);
    }
    plan_.sync = slot(Vco2Sync) >= 0.5;
}

void MillieVoice::planFilter() {
    const MillieCurves& curves = millieCurves();
    plan_.filterSource = choiceOf(slot(FilterModSrc));
    plan_.cutoffKnob = slot(Cutoff);
    const double depth = slot(FilterModDepth);
    plan_.modDepth = (depth - 0.5) * 0.5;
    // The curve covers only the upper half of the knob, so the lower half mirrors it with the sign
    // turned: 0.25 reads the curve at 0.75 and gives about -0.5. Only the First source uses this
    // depth; the others use the linear modDepth, which spans -0.25 to 0.25.
    plan_.envelopeDepth = envelopeDepth_(
        depth, [&](double d) { return d >= 0.5 ? curves.modDepth.at(d) : -curves.modDepth.at(1.0 - d); });
    // Shifts in octaves add, so they are summed before the conversion to a factor; one octave in
    // total doubles the cutoff.
    const double octaves = velocityToCutoff() + keyTracking() + aftertouchToCutoff();
    plan_.cutoffShift = cutoffShift_(octaves, fastExp2);
    // With no depth the modulation adds a zero: the cutoff holds for the block.
    plan_.cutoffMoves = plan_.filterSource == Choice::First ? plan_.envelopeDepth != 0.0 : plan_.modDepth != 0.0;
    // Written only when the cutoff holds. While cutoffMoves is true, fixedCutoff may still carry
    // an earlier block's value, so the flag has to be checked first.
    if (!plan_.cutoffMoves) plan_.fixedCutoff = cutoffAt(plan_.cutoffKnob);
    plan_.resonance = resonance_(slot(Resonance), [](double knob) { return millieCurves().resonance.at(knob); });
    plan_.bandpass = slot(Bandpass) >= 0.5;
    // Only the upper half of the velocity knob adds to the mode. The clamp keeps the low-pass and
    // high-pass weights, 1 - mode and mode, from going negative in the lanes.
    plan_.filterMode =
        std::clamp(slot(FilterMode) + std::max(2.0 * slot(VelMode) - 1.0, 0.0) * vel_.modeCurve, 0.0, 1.0);
}

}  // namespace lr8::synths
