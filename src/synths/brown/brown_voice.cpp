/*
 * Renders one voice, from note pitch to the sample leaving its VCA. BrownVoiceBlock::make() turns
 * knobs and sample rate into constants for a block. For each sample, feed() steps glide and
 * envelope, works out pitch, cutoff and pulse width, and runs the oscillators once or twice to
 * fill the filters' input. The caller filters that and passes the result to finish(), which must
 * follow feed() because the VCA reads the envelope level stepped there. The VCA's decay also
 * decides when the voice becomes inactive.
 */
#include "synths/brown/brown_voice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "synths/brown/brown_curves.h"
#include "synths/dsp/engine_math.h"
#include "synths/dsp/poly_blep.h"

namespace lr8::synths {

namespace {

constexpr double kPi = std::numbers::pi;

// Mixer.
constexpr double kSawWeight = 0.1299;
constexpr double kPulseWeight = 0.1083;
constexpr double kSubWeight = 0.0697;
constexpr double kWhiteWeight = 0.368;
constexpr double kColouredWeight = 0.0838 * 4.2;
constexpr double kMixerBend = -0.004;
constexpr double kMixerBendScale = 0.3079;
constexpr double kNoiseScale = 1.7320508;  // unit variance from a uniform draw

// FM.
constexpr double kFmOscDepth = -0.75;
constexpr double kFmNoiseDepth = 0.05 * 0.577;
constexpr double kFmSubDepth = -0.0017;
constexpr double kFmSubExponent = 2.5;

// Pitch and filter.
constexpr double kLfoDepthScale = 1.097;
constexpr double kTrackingScale = 1.00092;
constexpr double kTrackingReference = 48.0;
constexpr double kVelocityEnvDepth = 0.0984;
constexpr double kBendFilterDepth = 12.472;
constexpr double kStageLevel = 2.84271;
constexpr double kFeedbackLevel = 0.23689;
constexpr double kClickAmplitude = 5e-8;
constexpr double kDcCorner = 5.7;
constexpr double kLowpassCorner = 14500.0;

double frac(double x) { return x - std::floor(x); }

// -A: the one-octave square, -B: the two-octave square, over the sub counter.
constexpr std::array<double, 4> kOneOctave = {1, -1, 1, -1};
constexpr std::array<double, 4> kTwoOctaves = {1, 1, -1, -1};

// Rounds off the step into the next quarter and the step out of the previous one, each within w of
// the wrap. Where neighbours are equal the difference is 0 and nothing changes. The halving scales
// a correction that the saw uses whole for its jump of 2. Adding 3 instead of subtracting 1 keeps
// the index non-negative.
double smoothedSquare(const std::array<double, 4>& v, int n, double p, double w) {
    const double here = v[static_cast<std::size_t>(n & 3)];
    if (p > 1.0 - w) return here + polyBlep(p, w) * (v[static_cast<std::size_t>((n + 1) & 3)] - here) / 2.0;
    if (p < w) return here + polyBlep(p, w) * (here - v[static_cast<std::size_t>((n + 3) & 3)]) / 2.0;
    return here;
}

int octaveShift(double octave) { return octave < 0.25 ? -1 : octave >= 0.75 ? 1 : 0; }

int rangeShift(double range) { return range < 1.0 / 6.0 ? -2 : range < 0.5 ? -1 : range < 5.0 / 6.0 ? 0 : 1; }

}  // namespace

double brownLfoCents(double swing, bool snap) { return snap ? std::round(swing / 100.0) * 100.0 : swing; }

double brownSubWave(int counter, double phase, double w, BrownSubMode mode) {
    const double a = smoothedSquare(kOneOctave, counter, phase, w);
    switch (mode) {
        case BrownSubMode::OneOctave: return -a;
        case BrownSubMode::TwoOctaves: return -smoothedSquare(kTwoOctaves, counter, phase, w);
        case BrownSubMode::QuarterStep: break;
    }
    // Sums both squares into a falling staircase: counters 0 to 3 give about 1.37, 0.07, -0.07 and
    // -1.37.
    return 0.72 * (smoothedSquare(kTwoOctaves, counter, phase, w) + 0.902 * a);
}

BrownVoiceBlock BrownVoiceBlock::make(const BrownControls& c, double sampleRate) {
    namespace s = brown_slot;
    const BrownCurves& curves = brownCurves();
    const BrownLateCurves& late = brownLateCurves();
    BrownVoiceBlock b;
    b.dt = 1.0 / sampleRate;
    // 48000 Hz runs two steps at 96000, while 96000 Hz runs one. The count must not exceed
    // BrownFilterFeed::kMaxSteps, the size of the arrays feed() fills.
    b.oversample = sampleRate < 80000.0 ? 2 : 1;
    b.workingRate = sampleRate * b.oversample;
    b.workingPeriod = 1.0 / b.workingRate;
    const double dt = b.dt;
    // Parts that run in each oversampling step, such as the noise colouring, take T; the envelope
    // and VCA move once per output sample and take dt.
    const double T = b.workingPeriod;
    b.envelope = BrownEnvelopeParams::make(c[s::EnvAttack], c[s::EnvDecay], c[s::EnvSustain], c[s::EnvRelease], dt);

    b.octaveSemitones = 12.0 * (octaveShift(c[s::Octave]) + rangeShift(c[s::DcoRange]));
    b.fineTune = c[s::FineTune] - 0.5;
    b.lfoCents = curves.dcoLfoDepth.at(c[s::DcoLfo]) * kLfoDepthScale;
    b.snap = brownSwitchOn(c[s::DcoSnap]);
    b.bendSemitones = brownBendRange(c[s::BendDco]);

    // At full knob, pitch 60 is 12 semitones above the reference 48 and raises the cutoff by
    // 1.00092 octaves.
    b.trackingPerSemitone = c[s::VcfKeyboard] / 12.0 * kTrackingScale;
    b.envDepth =
        brownSwitchOn(c[s::VcfEnvFull]) ? late.filterEnvFull.at(c[s::VcfEnv]) : late.filterEnv.at(c[s::VcfEnv]);
    b.velocityEnvDepth = c[s::VelEnv] * kVelocityEnvDepth;
    b.lfoFilterDepth = late.filterLfoDepth.at(c[s::VcfMod]) * 0.5;
    b.bendFilterDepth = c[s::BendVcf] * kBendFilterDepth;
    b.resonance = BrownResonance::make(c[s::VcfResonance], brownSwitchOn(c[s::VcfVolumeComp]));
    b.tuning = BrownLadderTuning::make(sampleRate, b.workingRate);

    b.pwm = c[s::DcoPwm];
    const double src = c[s::DcoPwmSource];
    b.pwmSource = src < 0.25 ? BrownPwmSource::Envelope : src >= 0.75 ? BrownPwmSource::Lfo : BrownPwmSource::Manual;
    const double sub = c[s::SubMode];
    b.subMode = sub >= 0.75   ? BrownSubMode::OneOctave
                : sub >= 0.25 ? BrownSubMode::TwoOctaves
                              : BrownSubMode::QuarterStep;
    b.whiteNoise = brownSwitchOn(c[s::NoiseWhite]);
    b.fmIntensity = c[s::FmIntensity];
    // The power keeps low settings subtle: intensity 0.5 gives 0.177 * -0.0017, about -0.0003 of a
    // cycle.
    b.fmSubDepth = std::pow(b.fmIntensity, kFmSubExponent) * kFmSubDepth;
    b.fmPulse = brownSwitchOn(c[s::FmPulse]);
    b.fmSaw = brownSwitchOn(c[s::FmSaw]);
    b.fmSub = brownSwitchOn(c[s::FmSub]);
    b.fmNoise = brownSwitchOn(c[s::FmNoise]);
    b.twelveDb = brownSwitchOn(c[s::Vcf12Db]);
    b.envelopeVca = c[s::VcaMode] > 0.5;
    b.declick = brownSwitchOn(c[s::Declick]);

    const double dcTan = std::tan(kDcCorner * kPi * T);
    // The 0.45 limit keeps the tangent's argument below pi/2; it takes over from 14500 Hz only at
    // working rates under about 32.2 kHz.
    b.prefilter = BrownPrefilterCoefficients::make(dcTan / (1.0 + dcTan),
                                                   std::tan(std::min(0.45 * b.workingRate, kLowpassCorner) * kPi * T));
    b.noiseColourA = 1.0 - std::exp(-2.0 * kPi * 1300.0 * T);
    b.noiseColourB = 1.0 - std::exp(-2.0 * kPi * 4000.0 * T);
    b.envVcaRise = 1.0 - std::exp(-dt / 0.006);
    b.envVcaFall = 1.0 - std::exp(-dt / 0.011);
    // A linear ramp, unlike the exponential coefficients around it: at 48 kHz the gate opens in 35
    // samples.
    b.gateVcaRiseStep = dt / 0.00072;
    b.gateVcaFall = std::exp(-dt / 0.0006);
    b.gateDeclickRise = 1.0 - std::exp(-dt / 0.0066);
    b.gateDeclickFall = 1.0 - std::exp(-dt / 0.0059);
    return b;
}

void BrownVoice::wake() {
    phase_ = 0.0;
    subCounter_ = 0;
    envelope.reset();
    vca_ = 0.0;
    if (hasRun) return;  // a ringing filter carries into the next note
    prefilter_ = {};
    ladder_ = {};
    noise1_ = noise2_ = 0.0;
    clickPending_ = true;
    hasRun = true;
}

// The voice stays active here; stepVca() clears the flag once the VCA has died away.
void BrownVoice::release() {
    gate = false;
    envelope.release();
}

void BrownVoice::feed(const BrownVoiceBlock& b, const BrownVoiceFrame& f, BrownRandom& noise, BrownFilterFeed& out) {
    // Must come first: it fills sample_, which the oscillators and the click read.
    begin(b, f, out);
    for (int i = 0; i < b.oversample; ++i) {
        out.mix[static_cast<std::size_t>(i)] = oscillate(b, f, noise.next());
        double click = 0.0;
        if (clickPending_) {
            // Limiting the cutoff to at least 1 keeps the logarithm from going negative.
            const double clickDb = brownLateCurves().clickDb.at(std::log2(std::max(sample_.m, 1.0)));
            click = dbToGain(clickDb) * kClickAmplitude;
            clickPending_ = false;
        }
        out.click[static_cast<std::size_t>(i)] = click;
    }
}

void BrownVoice::begin(const BrownVoiceBlock& b, const BrownVoiceFrame& f, BrownFilterFeed& out) {
    const double pitch = glide.step(key, b.dt);
    envelope.step(b.envelope);

    // Pitch.
    const double cents = brownLfoCents(b.lfoCents * f.lfo, b.snap);
    // Subtracting 69 makes the exponent 0 at 440 Hz. Pitch 69 with an octave shift of -12 and no
    // modulation gives 220 Hz.
    const double semitones = b.octaveSemitones + pitch + b.fineTune + f.bend * b.bendSemitones + cents / 100.0 - 69.0;
    // BrownLastResult compares only the argument, so a function given to it must depend on nothing
    // else, or a stale result would be returned.
    sample_.w = 440.0 * pitchRatio_.at(semitones / 12.0, [](double x) { return std::exp2(x); }) * b.workingPeriod;

    // Cutoff.
    const double tracking = (pitch - kTrackingReference) * b.trackingPerSemitone;
    const double depth = b.envDepth + b.velocityEnvDepth * velocity;
    const double x = envelope.filterValue(b.envelope.sustain);
    const double mod = b.lfoFilterDepth * f.lfoFilter + f.bend * b.bendFilterDepth;
    // The terms add up in octaves, so one more octave doubles the frequency. The limit is applied
    // after the cached power because it also depends on the working rate.
    sample_.m = brownLimitCutoff(
        cutoffHz_.at(mod + x * depth + tracking + f.log2Cutoff, [](double y) { return std::exp2(y); }), b.workingRate);
    const BrownCutoffTerms::Terms& terms = cutoffTerms_.at(sample_.m, b.resonance, b.tuning);
    out.g = terms.g;
    out.levels =
        BrownSaturationLevels::make(kStageLevel * terms.saturationScale, kFeedbackLevel * terms.saturationScale);

    // Pulse width.
    double amount = 1.0;
    if (b.pwmSource == BrownPwmSource::Envelope) amount = envelope.shaped();
    // Maps the LFO's -1..1 to 0..1, so the wave's bottom removes the PWM amount and its top
    // applies it in full.
    if (b.pwmSource == BrownPwmSource::Lfo) amount = 0.5 * (f.lfo + 1.0);
    sample_.pw = pulseWidth_.at(b.pwm * amount, [](double y) { return brownCurves().pulseWidth.at(y); });
    sample_.rise = 1.0 - sample_.pw;
}

double BrownVoice::oscillate(const BrownVoiceBlock& b, const BrownVoiceFrame& f, double draw) {
    const double d = draw * kNoiseScale;
    const double w = sample_.w;
    const double pw = sample_.pw;
    const double rise = sample_.rise;
    const double intensity = b.fmIntensity;
    // The saw and pulse read the phase shifted by the sub's offset from the previous step, while
    // the sub reads the plain phase. The wrap is needed because that offset can be negative.
    const double p = intensity > 0.0 ? frac(phase_ + fmOffset_) : phase_;
    const double saw = 2.0 * p - 1.0 - polyBlep(p, w);
    // The pulse rises at rise and falls at the wrap, hence the opposite signs of the two
    // corrections. A width of 0.25 is high from phase 0.75 on.
    const double pulse = (p >= rise ? 1.0 : -1.0) - polyBlep(p, w) + polyBlep(frac(p - rise + 1.0), w);
    const double sub = brownSubWave(subCounter_, phase_, w, b.subMode);

    double noiseOut = 0.0;
    if (b.whiteNoise) {
        noiseOut = d * kWhiteWeight;
    } else {
        noise1_ += (d - noise1_) * b.noiseColourA;
        noise2_ += (noise1_ - noise2_) * b.noiseColourB;
        noiseOut = noise2_ * kColouredWeight;
    }

    double rate = 1.0;
    fmOffset_ = 0.0;
    if (intensity > 0.0) {
        if (b.fmSub) fmOffset_ = b.fmSubDepth * sub;
        double l = 0.0;
        if (b.fmPulse) l += kFmOscDepth * pulse;
        if (b.fmSaw) l += kFmOscDepth * saw;
        if (b.fmNoise) l += kFmNoiseDepth * d;
        // With saw and pulse both at 1 and full intensity the sum is 1 - 1.5 = -0.5; the floor
        // keeps the phase moving forward.
        rate = std::max(1.0 + l * intensity, 0.02);
        if (b.fmSaw && b.fmPulse) {
            // The average follows over about one unmodulated cycle, and dividing by it pulls the
            // mean rate back towards 1, which holds the pitch.
            fmSmoother_ += (rate - fmSmoother_) * (1.0 - std::exp(-w));
            rate /= std::max(fmSmoother_, 0.05);
        } else if (b.fmPulse) {
            // Multiplies by the cycle's length under modulation, restoring the pitch. At full
            // intensity and width 0.5 that is 0.5/1.75 + 0.5/0.25 = 2.29.
            rate *= rise / (1.0 + 0.75 * intensity) + pw / (1.0 - 0.75 * intensity);
        }
    }
    phase_ += rate * w;
    if (phase_ >= 1.0) {
        phase_ -= std::floor(phase_);
        subCounter_ = (subCounter_ + 1) & 3;
    }

    const double mix = kPulseWeight * pulse * f.mixPulse + kSawWeight * saw * f.mixSaw + kSubWeight * sub * f.mixSub +
                       noiseOut * f.mixNoise;
    // Adds a slight asymmetry: a mix of 0.3079 loses 0.4 percent, and one of -0.3079 grows by as
    // much.
    return mix + kMixerBend * mix * mix / kMixerBendScale;
}

double BrownVoice::finish(const BrownVoiceBlock& b, const BrownFilterOutput& filtered) {
    stepVca(b);
    return vca_ * velocityGain * (b.twelveDb ? filtered.twoPole : filtered.fourPole);
}

void BrownVoice::stepVca(const BrownVoiceBlock& b) {
    const double e = envelope.level();
    double& h = vca_;
    if (b.envelopeVca) {
        if (!b.declick) {
            h = e;
        } else if (e > h) {
            // Aiming beyond e makes the curve arrive instead of creeping up: from 0 towards a
            // steady level it takes about 6.2 ms, and the minimum stops it there.
            h = std::min(h + b.envVcaRise * (1.556 * e - h), e);
        } else if (e > 0.0001) {
            h += b.envVcaRise * (e - h);
        } else if (h > 0.0) {
            h = std::max(h + b.envVcaFall * (-0.125 - h), 0.0);
        }
    } else if (!b.declick) {
        if (gate) {
            h = std::min(h + b.gateVcaRiseStep, 1.0);
        } else {
            h *= b.gateVcaFall;
            // A pure decay would take far longer to reach the exact 0 tested below; from 1 this
            // cut comes after about 12.4 ms.
            if (h < 1e-9) h = 0.0;
        }
    } else if (gate && h < 1.0) {
        h = std::min(h + b.gateDeclickRise * (1.556 - h), 1.0);
    } else if (!gate && h > 0.0) {
        // The target below 0 lets the fade end at exactly 0, about 11.9 ms after a full level.
        h = std::max(h + b.gateDeclickFall * (-0.155 - h), 0.0);
    }

    // A held note keeps its voice even while the VCA is silent.
    if (gate) return;
    if (b.envelopeVca) {
        if (envelope.stage() == BrownEnvelope::Idle && h < 1e-9) active = false;
    } else if (h == 0.0) {
        // In gate mode the VCA can close while the envelope is still releasing, so it is stopped
        // along with the voice.
        envelope.stop();
        active = false;
    }
}

}  // namespace lr8::synths
