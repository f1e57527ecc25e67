#pragma once

#include <array>
#include <cstdint>

#include "synths/brown/brown_controls.h"
#include "synths/brown/brown_envelope.h"
#include "synths/brown/filters/brown_filter.h"
#include "synths/brown/brown_glide.h"
#include "synths/brown/brown_last_result.h"
#include "synths/brown/brown_random.h"

namespace lr8::synths {

enum class BrownSubMode { QuarterStep, TwoOctaves, OneOctave };  // "-2 oct 25%", "-2 oct", "-1 oct"
enum class BrownPwmSource { Envelope, Manual, Lfo };

// Everything a voice needs of the knobs and the sample rate, worked out once
// per render block and shared by every voice.
struct BrownVoiceBlock {
    double dt = 0.0;
    int oversample = 2;
    double workingRate = 96000.0;
    double workingPeriod = 0.0;
    BrownEnvelopeParams envelope;

    double octaveSemitones = 0.0;  // "octave" and "dco_range" shifts
    double fineTune = 0.0;         // semitones
    double lfoCents = 0.0;         // pitch swing at full LFO
    bool snap = false;
    double bendSemitones = 0.0;  // at full bend

    double trackingPerSemitone = 0.0;  // octaves
    double envDepth = 0.0;             // octaves
    double velocityEnvDepth = 0.0;     // octaves per velocity unit
    double lfoFilterDepth = 0.0;       // octaves per unit of the LFO's filter value
    double bendFilterDepth = 0.0;      // octaves at full bend
    BrownResonance resonance;
    BrownLadderTuning tuning;

    double pwm = 0.0;
    BrownPwmSource pwmSource = BrownPwmSource::Envelope;
    BrownSubMode subMode = BrownSubMode::OneOctave;
    bool whiteNoise = false;
    double fmIntensity = 0.0;
    double fmSubDepth = 0.0;
    bool fmPulse = false, fmSaw = false, fmSub = false, fmNoise = false;
    bool twelveDb = false;
    bool envelopeVca = false;
    bool declick = false;

    // Rate-only coefficients.
    BrownPrefilterCoefficients prefilter;
    double noiseColourA = 0.0;
    double noiseColourB = 0.0;
    double envVcaRise = 0.0;
    double envVcaFall = 0.0;
    double gateVcaRiseStep = 0.0;
    double gateVcaFall = 0.0;
    double gateDeclickRise = 0.0;
    double gateDeclickFall = 0.0;

    static BrownVoiceBlock make(const BrownControls& controls, double sampleRate);
};

// Per-sample values shared by every voice.
struct BrownVoiceFrame {
    double lfo = 0.0;         // LFO wave value (pitch, pulse width)
    double lfoFilter = 0.0;   // LFO filter-path value
    double log2Cutoff = 0.0;  // log2 of the smoothed cutoff knob's frequency
    double bend = 0.0;        // smoothed bend, -1..1
    double mixPulse = 0.0, mixSaw = 0.0, mixSub = 0.0, mixNoise = 0.0;
};

// What a voice hands its filters for one sample: the mixer's output and the
// start-up click of each oversampling step, the ladder's coefficient and its
// saturation levels.
struct BrownFilterFeed {
    static constexpr int kMaxSteps = 2;
    std::array<double, kMaxSteps> mix{};
    std::array<double, kMaxSteps> click{};
    double g = 0.0;
    BrownSaturationLevels levels{1.0, 1.0};
};

// The ladder's two outputs for a voice's sample.
using BrownFilterOutput = BrownLadder<1>::Output;

// One voice: glide, envelope, 2x oversampled DCO with sub and noise, mixer,
// pre-filters, nonlinear ladder and VCA.
class BrownVoice {
public:
    // Note state, managed by the core.
    bool active = false;
    bool gate = false;
    bool hasRun = false;
    int key = 60;
    int channel = 0;
    int velocity = 100;
    std::int64_t age = 0;
    double velocityGain = 1.0;
    BrownGlide glide;
    BrownEnvelope envelope;

    // Called when an idle voice starts a note: oscillator, envelope and VCA
    // start from 0; a voice that never ran also gets clear filters and the
    // start-up click that seeds a self-oscillating filter.
    void wake();
    // Gate off; the envelope releases.
    void release();
    // A sample of the voice is fed (pitch, cutoff, oscillators and mixer,
    // drawing one noise value per oversampling step), filtered (by the
    // core's BrownVoiceFilters, every voice at once) and finished through the
    // VCA into this voice's output.
    void feed(const BrownVoiceBlock& b, const BrownVoiceFrame& f, BrownRandom& noise, BrownFilterFeed& out);
    double finish(const BrownVoiceBlock& b, const BrownFilterOutput& filtered);

private:
    friend class BrownVoiceFilters;  // runs prefilter_ and ladder_

    void begin(const BrownVoiceBlock& b, const BrownVoiceFrame& f, BrownFilterFeed& out);
    // One oversampling step's mixer output; draw: its uniform noise draw.
    double oscillate(const BrownVoiceBlock& b, const BrownVoiceFrame& f, double draw);
    void stepVca(const BrownVoiceBlock& b);

    // What begin() works out for the sample's steps.
    struct Sample {
        double w = 0.0;  // phase step
        double m = 0.0;  // limited cutoff
        double pw = 0.0;
        double rise = 1.0;
    };
    Sample sample_;

    double phase_ = 0.0;
    int subCounter_ = 0;
    double fmOffset_ = 0.0;
    double fmSmoother_ = 1.0;
    double noise1_ = 0.0;
    double noise2_ = 0.0;
    BrownPrefilter<1> prefilter_;
    BrownLadder<1> ladder_;
    BrownCutoffTerms cutoffTerms_;
    BrownLastResult pitchRatio_;
    BrownLastResult cutoffHz_;
    BrownLastResult pulseWidth_;
    bool clickPending_ = false;
    double vca_ = 0.0;
};

// Pitch swing of the LFO in cents, rounded to whole semitones (halves away
// from zero) when snapped.
double brownLfoCents(double swing, bool snap);

// The sub oscillator for sub counter n at the unmodulated phase, with its
// transitions smoothed over one phase step w.
double brownSubWave(int counter, double phase, double w, BrownSubMode mode);

}  // namespace lr8::synths
