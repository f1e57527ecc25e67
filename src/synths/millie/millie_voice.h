#pragma once

#include <array>
#include <limits>

#include "synths/dsp/engine_noise.h"
#include "synths/dsp/fir_decimator.h"
#include "synths/millie/millie_params.h"
#include "synths/millie/millie_voice_lanes.h"
#include "synths/millie/millie_voice_tables.h"

namespace lr8::synths {

// One voice of the millie engine: a complete monophonic three-oscillator
// synthesizer with its own held-key stack, glide, two envelopes, LFO, vibrato,
// pink noise, a state-variable filter, saturation and VCA. It runs at twice
// the output rate and decimates with the shared 47-tap FIR; its output is mono
// (the same value in both buffers). Controls are the slots 0..92 that the
// engine writes from its parameter table, each in [0, 1].
class MillieVoice {
public:
    explicit MillieVoice(double sampleRate);

    void setControl(int id, double value);
    // Velocity 0 or less releases the key like noteOff.
    void noteOn(int key, int velocity);
    void noteOff(int key);
    // 14-bit bend, centre 8192.
    void pitchBend(int value);
    void setTempo(double bpm) { tempo_ = bpm; }
    // Writes `frames` samples, the same value into both buffers.
    void render(float* left, float* right, int frames);
    // Whether both envelopes are idle: the voice is silent until its next
    // note, whatever its oscillators do.
    bool resting() const { return envelopes_[0].stage == Idle && envelopes_[1].stage == Idle; }
    // In place of render() for a resting voice: writes silence and moves on
    // only what a later note hears of the time passed (glide, LFO, vibrato and
    // VCO 3 phases); oscillators 1 and 2, noise and filter stay where they
    // stopped, as a poly voice's do between notes.
    void rest(float* left, float* right, int frames);
    // Ends what the voice sounds, as a new voice starts: no key held, the
    // envelopes, oscillators, noise and filter at rest. What a later note
    // hears of the voice stays: its controls, the bend, the pitch its glide
    // starts from, the LFO, vibrato and VCO 3 where they have run to.
    // Allocates nothing.
    void silence();

    // Read-only views of the voice's state.
    double control(int id) const { return slots_[static_cast<std::size_t>(id)]; }
    int currentNote() const { return note_; }
    int currentVelocity() const { return velocity_; }
    bool gateOn() const { return gate_; }
    double pitchCents() const { return pitch_; }
    double bendSemitones() const { return bend_; }
    double envelopeLevel(int k) const { return envelopes_[static_cast<std::size_t>(k)].level; }
    double lfoPhaseNow() const { return lfoPhase_; }
    const MillieVoiceTail& filterState() const { return tail_; }

private:
    // Runs the filter and everything after it of several voices side by side.
    friend class MillieVoiceLanes;

    enum Stage : int { Idle = 0, Attack = 1, Decay = 2, Release = 3 };

    // Caches one pure function of one input: recomputed only when the input
    // changes, so unchanged settings cost no transcendental calls per step.
    struct Memo {
        double input = std::numeric_limits<double>::quiet_NaN();
        double output = 0.0;
        template <typename F>
        double operator()(double x, F f) {
            if (!(x == input)) {
                input = x;
                output = f(x);
            }
            return output;
        }
    };

    struct Envelope {
        int stage = Idle;
        double level = 0.0;
        double hold = 0.0;
        Memo attackFactor, decayFactor;
    };

    struct Oscillator {
        double phase = 0.0;
        double driftState = 0.0;
        Memo tuningError, frequency, rollOffGain, velocityGain;
    };

    // Everything that depends on the velocity alone, worked out when a note
    // starts rather than at every step.
    struct VelocityTerms {
        double attackCurve;                             // (max(v - 1, 0) / 126)^1.73
        double levelCurve;                              // (v / 127)^1.4
        double modeCurve;                               // (v / 127)^1.5
        double ampUp, ampHalfUp, ampHalfDown, ampDown;  // dB
        double cutoffUp, cutoffHalfUp, cutoffDown;      // octaves
    };
    static VelocityTerms velocityTermsFor(int velocity);

    double slot(int id) const { return slots_[static_cast<std::size_t>(id)]; }
    int pickKey() const;
    void removeKey(int key);
    void startNote(int key, int newVelocity, bool retrigger);
    void releaseEnvelopes(double hold);
    // The bend in semitones of the value last received, at this range.
    void bendBy(double bendRange);

    // A three-way switch: below kFirstChoice, below kLastChoice, or above.
    enum class Choice : int { First, Middle, Last };
    enum class LfoWave : int { Triangle, Sine, Ramp, HalfSquare, Square, Noise };

    // What one of VCO 1 and 2 reads of the settings and the velocity.
    struct OscillatorPlan {
        Choice source = Choice::First;  // envelope, VCO 3 or LFO
        double offsetCents = 0.0;       // the frequency knob
        double fmDepth = 0.0;
        double pwDepth = 0.0;  // of the pulse-width modulation, 0 with the knob below its centre
        bool modulated = false;  // either depth is in use
        double width = 0.0;      // the pulse width before modulation
        double mix = 0.0;
        double velocityLevel = 0.0;  // the velocity-to-level knob
    };

    // Everything a step reads that changes only between render calls (the
    // settings, velocity, note, bend and tempo), worked out once per block.
    struct BlockPlan {
        std::array<OscillatorPlan, 2> vco{};
        bool sync = false;
        // Per envelope: the attack's step towards its target, the decay's
        // factor per step and the sustain level.
        std::array<double, 2> attackRise{}, decayFactor{}, sustain{};
        double lfoRate = 0.0;
        LfoWave lfoWave = LfoWave::Triangle;
        double lfoIntro = 0.0;  // seconds of fade-in, 0 for none
        double vibratoIncrement = 0.0, vibratoDepth = 0.0;
        double base0 = 0.0, bendCents = 0.0;
        bool vco3Audio = true;
        double vco3OffsetCents = 0.0;
        double vco3VelocityCents = 0.0;
        bool vco3VelocityPitch = false;
        Choice vco3Shape = Choice::First, vco3EnvelopeSource = Choice::First;
        double vco3Knob = 0.0, vco3Gain = 1.0;
        bool vco3Heard = true;  // in the mix or modulating something
        double noiseKnob = 0.0;
        Choice filterSource = Choice::First;
        double cutoffKnob = 0.0, envelopeDepth = 0.0, modDepth = 0.0;
        double cutoffShift = 1.0;
        bool cutoffMoves = true;  // else the cutoff stays at fixedCutoff for the block
        double fixedCutoff = 0.0;
        double resonance = 0.0;
        bool bandpass = false;
        double filterMode = 0.0;
        double vcaGain = 1.0, master = 0.0, volume = 0.0;
    };

    // What the parts of one step hand each other.
    struct StepSignals {
        double e1 = 0.0, e2 = 0.0;  // envelope levels
        double lfo = 0.0, fade = 1.0;
        double vibrato = 0.0;
        double base = 0.0;  // tuning and octave plus the played pitch and the bend
        double nominal3 = 0.0, vco3 = 0.0;
        double vco3Mod = 0.0;  // VCO 3 as a modulator, after its envelope
    };

    static Choice choiceOf(double knob);
    void planBlock();
    void planOscillators();
    void planEnvelope(int k, int firstSlot, int velocitySlot);
    void planLfo();
    void planPitch();
    void planVco3();
    void planFilter();
    // One step up to the filter: what the voice's lane needs of it.
    MillieVoiceLanes::StepInput stepFront();
    double envelopeStep(Envelope& e, int k);
    bool gliding() const { return glideTime_ > 0.0 && glideElapsed_ < glideTime_; }
    void advanceGlide();
    double lfoRate() const;
    void advanceLfoPhase(double increment);
    void advanceLfo(StepSignals& s);
    double vibratoIncrement() const;
    void advanceVibratoPhase(double increment);
    void advanceVibrato(StepSignals& s);
    double vco3Frequency(double nominal3);
    void advanceVco3(StepSignals& s);
    double modulation(const StepSignals& s, Choice source, double envelope) const;
    double fmDepth(double knob, double velocityOffset, bool envelopeSource) const;
    double oscillatorLevel(Oscillator& osc, double nominalCents, double velocityKnob);
    double mainOscillators(const StepSignals& s);
    double vco3Level(const StepSignals& s);
    double pinkNoiseStep();
    double keyTracking();
    double velocityToCutoff() const;
    double aftertouchToCutoff() const;
    double cutoffHz(const StepSignals& s);
    // The filter's cutoff for a cutoff knob position after modulation.
    double cutoffAt(double position);
    // Brings the filter's coefficients to the cutoff and the block's resonance.
    void updateFilterCoefficients(double fc);
    double vcaGainDb() const;

    double sampleRate_;
    double voiceRate_;
    double dt_;
    double driftScale_;  // drift state -> cents

    std::array<double, kMillieVoiceSlotCount> slots_{};

    // Held keys in the order they were pressed, each at most once.
    std::array<int, 128> held_{};
    int heldCount_ = 0;

    int note_ = -1;
    int velocity_ = 100;
    VelocityTerms vel_ = velocityTermsFor(100);
    bool gate_ = false;

    // Pitch in cents (6900 is A4), glide linear in frequency.
    double pitch_ = 0.0;
    double glideTarget_ = 0.0;
    double glideElapsed_ = 0.0;
    double glideTime_ = 0.0;
    double glideStartRatio_ = 1.0;
    double glideEndRatio_ = 1.0;

    double bend_ = 0.0;     // semitones
    int bendValue_ = 8192;  // the 14-bit bend last received
    int aftertouch_ = 0;    // nothing in the system sends aftertouch
    double tempo_ = 120.0;

    std::array<Envelope, 2> envelopes_{};
    std::array<Oscillator, 2> vco_{};
    double phase3_ = 0.0;
    EngineNoise drift1Noise_{11};
    EngineNoise drift2Noise_{23};

    double lfoPhase_ = 0.0;
    double lfoHeld_ = 0.0;
    EngineNoise lfoNoise_{777};
    double fadeTimer_ = 1e9;  // fully faded in until the first note
    double vibratoPhase_ = 0.0;

    std::array<double, 7> pink_{};
    EngineNoise pinkNoise_{12345};

    MillieVoiceTail tail_;
    double cutoffCeiling_;

    Memo tuneCents_, vco3Frequency_, vco3RollOffGain_, vco3VelocityGain_;
    // The state-variable filter's coefficients for the cutoff and resonance
    // they were last worked out from.
    struct FilterCoefficients {
        double cutoff = std::numeric_limits<double>::quiet_NaN();
        double resonance = std::numeric_limits<double>::quiet_NaN();
        double g = 0.0, k = 0.0;
        double highPassNorm = 0.0;  // 1 / (1 + g k)
    };

    Memo envelopeDepth_, cutoffBase_, cutoffShift_, resonance_, vcaGain_;
    FilterCoefficients filterCoefficients_;
    BlockPlan plan_;
    const MillieCurves* curves_ = &millieCurves();
    // Key tracking, kept while its note and knob stay the same.
    double trackNote_ = std::numeric_limits<double>::quiet_NaN();
    double trackKnob_ = std::numeric_limits<double>::quiet_NaN();
    double trackValue_ = 0.0;

    FirDecimator fir_;
    // A chunk of steps on their way to the decimator.
    std::array<double, 2 * FirDecimator::kMaxBlock> steps_{};
};

}  // namespace lr8::synths
