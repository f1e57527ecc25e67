// One step of the millie voice at twice the output rate: glide, envelopes,
// LFO, pitch, oscillators, noise, filter, saturation and VCA.
#include <algorithm>

#include "synths/dsp/double_pair.h"
#include "synths/dsp/engine_math.h"
#include "synths/dsp/fast_math.h"
#include "synths/dsp/poly_blep.h"
#include "synths/millie/millie_voice.h"
#include "synths/millie/millie_voice_detail.h"
#include "synths/millie/millie_voice_tables.h"

namespace lr8::synths {

namespace {

using namespace millie_detail;

// Calibration of the mixer and the output stage, measured on the model.
constexpr double kOscillatorMixLevel = 0.236;  // the oscillator sum into the filter
constexpr double kNoiseLevel = 0.1124;         // the noise at full knob
// pinkNoiseStep()'s output is divided by this before kNoiseLevel scales it, so the two constants
// have to be changed together to keep the same noise loudness.
constexpr double kPinkNoiseLevel = 0.33;       // the pink source's own level, divided out
// The noise LFO: the held random value scaled and offset.
constexpr double kNoiseLfoScale = 0.258;
constexpr double kNoiseLfoOffset = 0.186;

// log2 of the frequency of a pitch in cents, the axis of the pitch-dependent tables.
double log2HzOfCents(double cents) { return std::log2(440.0) + (cents - 6900.0) / 1200.0; }

// The table holds dB over log2 of the frequency. The result depends on the pitch alone, which the
// Memo objects that call it rely on.
double rollOffGain(double cents) { return dbToGain(millieCurves().rollOff.at(log2HzOfCents(cents))); }

double pow4(double x) {
    const double x2 = x * x;
    return x2 * x2;
}

// Advances a phase by its increment; returns true when it wrapped.
bool advancePhase(double& phase, double increment) {
    // Expects a phase below 1 and an increment of 0 or more. Phase 0.9 with increment 0.3 gives
    // 0.2 and true; several cycles in one step still report a single wrap.
    phase += increment;
    if (phase < 1.0) return false;
    phase -= 1.0;
    if (phase >= 1.0) phase = wrapPhase(phase);  // increments above one cycle per step
    return true;
}

// Saw and pulse of VCO 1 or 2 crossfaded by its mix knob (silent at 0.5).
double sawPulse(double phase, double increment, double width, double mix) {
    const double h = 2.0 * increment;
    // At most one of the two levels is above 0: mix 0.25 gives saw 0.5 and pulse 0, mix 0.75 gives
    // saw 0 and pulse 0.5.
    const double sawLevel = std::max(1.0 - 2.0 * mix, 0.0);
    const double pulseLevel = std::max(2.0 * mix - 1.0, 0.0);
    double out = 0.0;
    if (sawLevel > 0.0) out += (1.0 - 2.0 * phase + polyBlep(phase, h)) * sawLevel;
    if (pulseLevel > 0.0) {
        // The pulse steps up at phase 0 and down at `width`, so each edge gets its own correction.
        // The second one needs the phase counted from the falling edge: phase 0.6 at width 0.5
        // becomes 1.1 and wraps to 0.1. The added 1 keeps the argument positive.
        const double pulse =
            (phase < width ? 1.0 : -1.0) + polyBlep(phase, h) - polyBlep(wrapUnit(phase - width + 1.0), h);
        out += pulse * pulseLevel;
    }
    return out;
}

}  // namespace

MillieVoiceLanes::StepInput MillieVoice::stepFront() {
    // The order matters: the glide sets pitch_ before s.base reads it, the envelopes come before
    // VCO 3 because they shape its modulator signal, and the LFO, vibrato and VCO 3 must all be
    // filled in before the main oscillators and the cutoff use them.
    advanceGlide();
    StepSignals s;
    s.e1 = envelopeStep(envelopes_[0], 0);
    s.e2 = envelopeStep(envelopes_[1], 1);
    advanceLfo(s);
    advanceVibrato(s);
    s.base = plan_.base0 + pitch_ + plan_.bendCents;
    advanceVco3(s);

    // pinkNoiseStep() is called even with the noise knob at 0, so its generator and filter state
    // move on at every step.
    const double x = (mainOscillators(s) + vco3Level(s) * s.vco3) * kOscillatorMixLevel +
                     plan_.noiseKnob * kNoiseLevel * pinkNoiseStep() / kPinkNoiseLevel;

    updateFilterCoefficients(cutoffHz(s));
    const FilterCoefficients& c = filterCoefficients_;
    // The first envelope alone drives the VCA, through a fourth power: a level of 0.5 leaves a
    // gain of 0.0625.
    return {x, c.g, c.k, c.highPassNorm, plan_.vcaGain * pow4(s.e1)};
}

void MillieVoice::rest(float* left, float* right, int frames) {
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
    // The decimator may still hold the last of the release (far below
    // hearing); the next note starts from silence.
    for (int n = 0; n < FirDecimator::kTaps; ++n) fir_.push(0.0);

    const int steps = 2 * frames;
    // Stops at the step that ends the glide. If the block runs out first, pitch_ stays partway and
    // the next call carries on from there.
    for (int n = 0; n < steps && gliding(); ++n) advanceGlide();
    if (!gliding()) pitch_ = glideTarget_;
    // Rates cannot change within a block once the glide is over; during a
    // glide VCO 3 runs the whole block at the pitch reached at its end.
    // Only what moves the LFO, vibrato and VCO 3 phases.
    planLfo();
    planPitch();
    planVco3();
    const double lfo = plan_.lfoRate * dt_;
    const double vibrato = plan_.vibratoIncrement;
    // The same sum that stepFront() and advanceVco3() build for VCO 3's pitch; a change there has
    // to be repeated here, or the phase will run differently in rest and in sound.
    const double vco3 = vco3Frequency(plan_.vco3OffsetCents + (plan_.base0 + pitch_ + plan_.bendCents)) * dt_;
    for (int n = 0; n < steps; ++n) {
        // Each wrap also draws a new held noise value, so the random LFO goes on as it would in
        // render().
        advanceLfoPhase(lfo);
        advanceVibratoPhase(vibrato);
        advancePhase(phase3_, vco3);
    }
    fadeTimer_ += steps * dt_;  // restarts with the next note in any case
}

void MillieVoice::advanceGlide() {
    // Linear in frequency.
    if (gliding()) {
        glideElapsed_ += dt_;
        // The cap keeps the last step from overshooting the target, as the elapsed time rarely
        // lands exactly on the glide time.
        const double t = std::min(glideElapsed_ / glideTime_, 1.0);
        // The ratios are frequencies relative to 0 cents. Halfway from ratio 1 to 2 the ratio is
        // 1.5, about 702 cents, where a glide linear in pitch would be at 600.
        pitch_ = 1200.0 * std::log2(glideStartRatio_ + (glideEndRatio_ - glideStartRatio_) * t);
    } else {
        pitch_ = glideTarget_;
    }
}

double MillieVoice::lfoRate() const {
    double rate;
    if (slot(LfoSync) < 0.5) {
        // Free-running rates go from 0.1 to 12 Hz.
        rate = slot(LfoRate) * 11.9 + 0.1;
    } else {
        const auto index = static_cast<std::size_t>(std::round(20.0 * slot(LfoSyncRate)));
        // A beat is a quarter note, hence the 4: at 120 bpm there are 2 beats a second, so a cycle
        // of one whole note runs at 0.5 Hz.
        rate = (tempo_ / 60.0) / (4.0 * millie_tables::kSyncCycleWholeNotes[index]);
    }
    const double c = 2.0 * slot(AtLfo) - 1.0;
    const double a = aftertouch_ / 127.0;
    // Positive settings pull the rate towards 12 Hz, negative ones towards 0.1 Hz. With aftertouch
    // at 0 both leave it unchanged.
    if (c > 0.0) rate += (12.0 - rate) * c * a;
    if (c < 0.0) rate += (rate - 0.1) * c * a;
    return rate;
}

void MillieVoice::advanceLfoPhase(double increment) {
    lfoPhase_ += increment;
    if (lfoPhase_ >= 1.0) {
        // floor() also copes with an increment above one cycle; the held value is still drawn only
        // once per step.
        lfoPhase_ -= std::floor(lfoPhase_);
        lfoHeld_ = lfoNoise_.next();
    }
}

void MillieVoice::advanceLfo(StepSignals& s) {
    advanceLfoPhase(plan_.lfoRate * dt_);
    switch (plan_.lfoWave) {
        // Runs from -1 at phase 0 up to 1 at phase 0.5 and back.
        case LfoWave::Triangle: s.lfo = 1.0 - 4.0 * std::fabs(lfoPhase_ - 0.5); break;
        case LfoWave::Sine: s.lfo = fastSinTurns(lfoPhase_); break;
        case LfoWave::Ramp: s.lfo = 2.0 * lfoPhase_ - 1.0; break;
        case LfoWave::HalfSquare: s.lfo = lfoPhase_ < 0.5 ? 1.0 : 0.0; break;
        case LfoWave::Square: s.lfo = lfoPhase_ < 0.5 ? 1.0 : -1.0; break;
        case LfoWave::Noise: s.lfo = lfoHeld_ * kNoiseLfoScale - kNoiseLfoOffset; break;
    }

    fadeTimer_ += dt_;
    s.fade = 1.0;
    if (plan_.lfoIntro > 0.0) {
        const double f = std::min(fadeTimer_ / plan_.lfoIntro, 1.0);
        // Cubic fade: halfway through the intro the LFO is at 0.125 of its depth.
        s.fade = f * f * f;
    }
}

double MillieVoice::vibratoIncrement() const { return (slot(VibRate) * 11.9 + 0.1) * 1.09 * dt_; }

void MillieVoice::advanceVibratoPhase(double increment) {
    // Both terms lie in [0, 1): one subtraction wraps the sum.
    vibratoPhase_ += increment;
    if (vibratoPhase_ >= 1.0) vibratoPhase_ -= 1.0;
}

void MillieVoice::advanceVibrato(StepSignals& s) {
    advanceVibratoPhase(plan_.vibratoIncrement);
    const double depth = plan_.vibratoDepth;
    s.vibrato = depth == 0.0 ? 0.0 : fastSinTurns(vibratoPhase_) * depth;
}

double MillieVoice::vco3Frequency(double nominal3) {
    // Outside the audio range VCO 3 runs at the LFO's rate and ignores pitch, bend and velocity.
    if (!plan_.vco3Audio) return plan_.lfoRate;
    double cents = nominal3 - 0.72;
    if (plan_.vco3VelocityPitch) cents += plan_.vco3VelocityCents;
    return vco3Frequency_(cents, centsToHz);
}

void MillieVoice::advanceVco3(StepSignals& s) {
    // Kept without the detune and velocity offset that vco3Frequency() adds, since vco3Level()
    // reads the roll-off at this pitch.
    s.nominal3 = plan_.vco3OffsetCents + s.base;
    const double f3 = vco3Frequency(s.nominal3);
    advancePhase(phase3_, f3 * dt_);
    // Unheard, VCO 3 only keeps its phase running.
    if (!plan_.vco3Heard) return;

    const double h = 2.0 * f3 * dt_;
    const bool audio = plan_.vco3Audio;
    switch (plan_.vco3Shape) {
        // The edges are corrected only at audio rate; as a low-frequency source VCO 3 keeps its
        // plain steps.
        case Choice::First: s.vco3 = 1.0 - 2.0 * phase3_ + (audio ? polyBlep(phase3_, h) : 0.0); break;
        case Choice::Middle: s.vco3 = fastSinTurns(phase3_); break;
        case Choice::Last:
            s.vco3 = (phase3_ < 0.5 ? 1.0 : -1.0) +
                     (audio ? polyBlep(phase3_, h) - polyBlep(wrapUnit(phase3_ + 0.5), h) : 0.0);
            break;
    }

    // As a modulator VCO 3 may be shaped by an envelope.
    switch (plan_.vco3EnvelopeSource) {
        case Choice::First: s.vco3Mod = pow4(s.e1) * s.vco3; break;
        case Choice::Middle: s.vco3Mod = s.vco3; break;
        case Choice::Last: s.vco3Mod = pow4(s.e2) * s.vco3; break;
    }
}

double MillieVoice::modulation(const StepSignals& s, Choice source, double envelope) const {
    switch (source) {
        // The correction above 0.95 makes a full envelope come out at exactly 1: 1 x (1 - 0.4 x
        // 0.05) / 0.98. At 0.95 the result is about 0.83.
        case Choice::First: return pow4(envelope) * (1.0 - 0.4 * std::max(envelope - 0.95, 0.0)) / 0.98;
        case Choice::Middle: return plan_.vco3Audio ? s.vco3Mod : 2.5 * s.vco3Mod;
        case Choice::Last: break;
    }
    return s.lfo;
}

double MillieVoice::fmDepth(double knob, double velocityOffset, bool envelopeSource) const {
    if (knob >= 0.5) return 0.0;
    // Depth grows as the knob moves down from its centre: 0.25 gives 0.5 and 0 gives 1, before the
    // velocity offset. The result is in cents, added to the pitch in mainOscillators().
    const double q = std::clamp((0.5 - knob) * 2.0 + velocityOffset, 0.0, 1.0);
    const MillieCurves& c = millieCurves();
    if (envelopeSource) return std::pow(q, 2.6) * 1138.0 * c.fmCorrectionEnvelope.at(q);
    return std::pow(q, 2.58) * 452.5 * c.fmCorrectionOther.at(q);
}

double MillieVoice::oscillatorLevel(Oscillator& osc, double nominalCents, double amount) {
    const double rollOff = osc.rollOffGain(nominalCents, rollOffGain);
    if (amount <= 0.5) return rollOff;
    // Velocity only adds level: knob 1 at velocity 127 gives 6 dB, knob 0.75 gives 3 dB.
    return rollOff * osc.velocityGain(vel_.levelCurve * (2.0 * amount - 1.0) * 6.0, dbToGain);
}

double MillieVoice::mainOscillators(const StepSignals& s) {
    const std::array<const CurveTable*, 2> tuning = {&curves_->vco1Tuning, &curves_->vco2Tuning};
    const double base0 = plan_.base0;
    const double bendCents = plan_.bendCents;

    // Slow random drift, both oscillators side by side.
    DoublePair drift = {vco_[0].driftState, vco_[1].driftState};
    // A one-pole low-pass with its corner near 1 Hz. Separately seeded generators let the two
    // oscillators drift apart from each other.
    drift += (1.732 * DoublePair{drift1Noise_.next(), drift2Noise_.next()} - drift) * kTwoPi * dt_;
    vco_[0].driftState = drift[0];
    vco_[1].driftState = drift[1];
    const DoublePair ratio = driftRatio(drift * driftScale_);

    std::array<double, 2> nominal{}, increment{}, width{};
    for (std::size_t k = 0; k < 2; ++k) {
        Oscillator& osc = vco_[k];
        const OscillatorPlan& p = plan_.vco[k];
        double fm = 0.0;
        width[k] = p.width;
        if (p.modulated) {
            // Only the LFO source is subject to the fade-in; the envelope and VCO 3 act at full
            // depth from the start.
            const double lfoFade = p.source == Choice::Last ? s.fade : 1.0;
            const double mod = modulation(s, p.source, k == 0 ? s.e1 : s.e2);
            fm = p.fmDepth * mod * lfoFade;
            if (p.pwDepth != 0.0) width[k] += p.pwDepth * mod * lfoFade;
        }
        width[k] = std::clamp(width[k], 0.02, 0.98);

        // Leaves out vibrato and FM, so the memo for the roll-off gain holds while only those
        // move.
        nominal[k] = p.offsetCents + s.base;
        const double cents = nominal[k] + s.vibrato + fm;
        const double error =
            osc.tuningError(cents - base0 - bendCents, [&](double c) { return tuning[k]->at(log2HzOfCents(c)); });
        // The drift changes at every step, so it is multiplied in after the memo; inside the
        // memo's input it would force a new calculation each time.
        const double hz = osc.frequency(error + cents, centsToHz) * ratio[k];
        increment[k] = hz * dt_;
    }

    const bool wrapped1 = advancePhase(vco_[0].phase, increment[0]);
    advancePhase(vco_[1].phase, increment[1]);
    if (wrapped1 && plan_.sync) {
        // Restarts VCO 2 at the moment within the step when VCO 1 wrapped, not at the step's edge.
        // If VCO 1 is at 0.1 with increment 0.2, it wrapped half a step ago, so VCO 2 with
        // increment 0.3 starts at 0.15.
        vco_[1].phase = vco_[0].phase * increment[1] / increment[0];
    }

    double sum = 0.0;
    for (std::size_t k = 0; k < 2; ++k) {
        const double wave = sawPulse(vco_[k].phase, increment[k], width[k], plan_.vco[k].mix);
        if (wave != 0.0) sum += wave * oscillatorLevel(vco_[k], nominal[k], plan_.vco[k].velocityLevel);
    }
    return sum;
}

double MillieVoice::vco3Level(const StepSignals& s) {
    const double knob = plan_.vco3Knob;
    if (knob == 0.0) return 0.0;
    const double rollOff = plan_.vco3Audio ? vco3RollOffGain_(s.nominal3, rollOffGain) : 1.0;
    return knob * plan_.vco3Gain * rollOff;
}

double MillieVoice::pinkNoiseStep() {
    // The generator and its filters run whether the noise is heard or not.
    // Six one-pole filters of the white noise, two to a vector pair.
    static constexpr std::array<DoublePair, 3> kFeedback = {
        DoublePair{0.99886, 0.99332}, DoublePair{0.969, 0.8665}, DoublePair{0.55, -0.7616}};
    static constexpr std::array<DoublePair, 3> kInput = {
        DoublePair{0.0555179, 0.0750759}, DoublePair{0.153852, 0.3104856}, DoublePair{0.5329522, -0.016898}};
    const double white = pinkNoise_.next();
    const DoublePair w = broadcastPair(white);
    for (std::size_t j = 0; j < 3; ++j) {
        const int at = 2 * static_cast<int>(j);
        storePair(pink_, at, kFeedback[j] * loadPair(pink_, at) + kInput[j] * w);
    }
    const double out =
        (pink_[0] + pink_[1] + pink_[2] + pink_[3] + pink_[4] + pink_[5] + pink_[6] + 0.5362 * white) * 0.11;
    // Stored after the sum, so this term reaches the output one step late.
    pink_[6] = 0.115926 * white;
    return out;
}

double MillieVoice::keyTracking() {
    const double knob = slot(KeyTrack);
    // With no note yet, tracking acts as for key 60 and ignores the centre slot. Otherwise the
    // slot shifts the key by -63 at 0 to +64 at 1.
    const double n = note_ < 0 ? 60.0 : note_ + std::round(slot(TrackCentre) * 127.0) - 63.0;
    if (n == trackNote_ && knob == trackKnob_) return trackValue_;
    trackNote_ = n;
    trackKnob_ = knob;

    // Between the two curves whose knob positions enclose the knob.
    const auto& positions = millie_tables::kTrackPositions;
    std::size_t low = 0;
    // Assumes ascending positions. Stopping before the last index keeps `high` inside the table.
    for (std::size_t i = 1; i + 1 < positions.size(); ++i) {
        if (positions[i] < knob) low = i;
    }
    const std::size_t high = low + 1;
    const double t = std::clamp((knob - positions[low]) / (positions[high] - positions[low]), 0.0, 1.0);
    const double lowValue = millieKeyTrack(static_cast<int>(low), n);
    const double highValue = millieKeyTrack(static_cast<int>(high), n);
    trackValue_ = lowValue + (highValue - lowValue) * t;
    return trackValue_;
}

double MillieVoice::velocityToCutoff() const {
    const double z = 2.0 * slot(VelCutoff) - 1.0;
    // Two straight segments meeting at cutoffHalfUp where z is 0.5. A slot of 0.875 gives z 0.75,
    // halfway between cutoffHalfUp and cutoffUp.
    if (z > 0.5) return vel_.cutoffHalfUp + (vel_.cutoffUp - vel_.cutoffHalfUp) * (2.0 * z - 1.0);
    if (z > 0.0) return 2.0 * z * vel_.cutoffHalfUp;
    // The factor is positive here, so the direction comes from the sign of cutoffDown itself.
    if (z < 0.0) return -z * vel_.cutoffDown;
    return 0.0;
}

double MillieVoice::aftertouchToCutoff() const {
    // The response with the aftertouch level at 0, which is all this system sends.
    constexpr double up = 0.001207662793280669;
    constexpr double down = 0.00022395564531385383;
    const double y = 2.0 * slot(AtCutoff) - 1.0;
    if (y > 0.5) return up * (2.0 * y - 1.0) - up;
    if (y > 0.0) return -up * 2.0 * y;
    if (y < 0.0) return -y * down;
    return 0.0;
}

double MillieVoice::cutoffHz(const StepSignals& s) {
    if (!plan_.cutoffMoves) return plan_.fixedCutoff;
    const double c = plan_.cutoffKnob;
    double position;
    if (plan_.filterSource == Choice::First) {
        const double mod = pow4(s.e2) * plan_.envelopeDepth / 0.75;
        // Scales the room left on the side it moves to: from knob 0.6, mod 0.5 gives 0.8 and mod
        // -0.5 gives 0.3. The position stays within 0 to 1 while mod is within -1 to 1.
        position = c + (mod >= 0.0 ? (1.0 - c) * mod : c * mod);
    } else {
        position = c + plan_.modDepth * (plan_.filterSource == Choice::Middle ? s.vco3Mod : s.lfo);
    }
    return cutoffAt(position);
}

double MillieVoice::cutoffAt(double position) {
    // The curve holds log2 of the frequency. The memo covers the position only, so the block's
    // shift is multiplied in afterwards and does not disturb it.
    const double baseHz = cutoffBase_(position, [this](double h) { return fastExp2(curves_->cutoff.at(h)); });
    const double fc = plan_.cutoffShift * baseHz * 1.0273;
    return fc < 20.0 ? 20.0 : std::min(fc, cutoffCeiling_);
}

void MillieVoice::updateFilterCoefficients(double fc) {
    const double res = plan_.resonance;
    FilterCoefficients& c = filterCoefficients_;
    // The stored values start as NaN, which equals nothing, so the first call is certain to
    // calculate.
    if (fc == c.cutoff && res == c.resonance) return;
    // Worked out only when the cutoff or the resonance moves; the filter then
    // multiplies where it would divide.
    c.cutoff = fc;
    c.resonance = res;
    // Q rises with the cutoff and equals the resonance setting at 1347 Hz. A setting of 4 becomes
    // about 4.75 an octave higher; the cap is 16.
    const double qPower = std::pow(fc / 1347.0, fc < 1347.0 ? 0.156 : 0.276);
    const double q = std::min(16.0, qPower * (res - 0.46) + 0.46);
    // The tangent makes up for the frequency warping of the discrete filter, and must use the
    // doubled voice rate the filter runs at.
    c.g = std::tan(kPi * fc / voiceRate_);
    c.k = 1.0 / q + c.g;
    c.highPassNorm = 1.0 / (1.0 + c.g * c.k);
}

double MillieVoice::vcaGainDb() const {
    const double a = 2.0 * slot(VelAmp) - 1.0;
    double db = 0.0;
    if (a > 0.5) {
        db = vel_.ampHalfUp + (vel_.ampUp - vel_.ampHalfUp) * (2.0 * a - 1.0);
    } else if (a > 0.0) {
        db = 2.0 * a * vel_.ampHalfUp;
    } else if (a < -0.5) {
        // Mirrors the upward case: at a = -0.75 the gain is halfway between ampHalfDown and
        // ampDown, and both segments meet at a = -0.5.
        db = vel_.ampHalfDown + (vel_.ampDown - vel_.ampHalfDown) * (2.0 * -a - 1.0);
    } else if (a < 0.0) {
        db = 2.0 * -a * vel_.ampHalfDown;
    }
    return db + (2.0 * slot(AtAmp) - 1.0) * 5.95 * aftertouch_ / 127.0;
}

}  // namespace lr8::synths
