#pragma once

#include <array>
#include <cstdint>

#include "synths/bobby/bobby_calibration.h"
#include "synths/bobby/bobby_chorus.h"
#include "synths/bobby/bobby_curves.h"
#include "synths/bobby/bobby_filter_lanes.h"
#include "synths/bobby/bobby_voice.h"
#include "synths/dsp/engine_delay.h"
#include "synths/dsp/engine_noise.h"
#include "synths/dsp/fir_decimator.h"

namespace lr8::synths {

// The sound generator behind the "bobby" engine: six voices at twice the
// output rate (polyBLEP pulse/saw/sub and noise, high-pass, resonant 4-pole
// ladder, ADSR, delayed LFO), decimation, output low-pass, chorus and delay.
// Driven through control slots holding values in [0, 1]. Allocates only in
// its constructor; one core serves one sample rate.
class BobbyCore {
public:
    static constexpr int kVoices = 6;
    static constexpr int kControlCount = 128;
    static constexpr int kExtraControlBase = 10000;
    static constexpr int kExtraControlCount = 4;
    static constexpr int kRangeControl = 10001;

    // Reads BOBBY_CAL from the environment.
    explicit BobbyCore(double sampleRate);

    void render(float* left, float* right, int frames);

    // velocity 0 or less releases the key instead.
    void noteOn(int key, int velocity);
    void noteOff(int key);
    void allNotesOff();
    // Every voice, filter, line and tail as a new core starts them; the
    // control slots, the calibration, the pitch bend and the LFO where it
    // has run to stay. Allocates nothing.
    void silence();
    bool setCalibration(std::string_view name, double value);

    // The slot a control id addresses, or null for ids outside both ranges.
    double* controlSlot(int controlId);
    double control(int controlId) const;
    void setBend(double position) { bend_ = position; }
    double bendPosition() const { return bend_; }
    // Where the LFO's sine is, in turns.
    double lfoPhase() const { return lfoPhase_; }

    const BobbyVoice& voice(int index) const { return voices_[index]; }
    const BobbyCalibration& calibration() const { return cal_; }
    bool delayActive() const { return delay_.active(); }

private:
    // Everything that depends only on the slots and the calibration.
    struct BlockValues {
        double outputGain = 0.0;
        double tune = 0.0;
        double unisonDetune = 0.0;
        int octave = 0;
        double attackCoef = 0.0;
        double decayCoef = 0.0;
        double releaseCoef = 0.0;
        double gateCoef = 0.0;
        double lfoDelayStart = 0.0;
        double lfoFadeTime = 0.0;  // at least 0.1 ms: the fade divides by it
        double bendRange = 0.0;
        double lfoPitchDepth = 0.0;
        double subLevel = 0.0;
        double noiseLevel = 0.0;
        double floorLevel = 0.0;
        double vcfBase = 0.0;
        double lfoIncrement = 0.0;
        bool outLowPass = false;
        double outLowPassCoef = 0.0;
        // Voice switches and amounts read from the slots.
        double sustain = 0.0;
        bool saw = false;
        bool pulse = false;
        double pwmAmount = 0.0;  // the width taken off at full depth
        double pwmMode = 0.0;
        double vcfKybd = 0.0;
        double vcfEnvAmount = 0.0;
        double vcfLfo = 0.0;
        double vcfBend = 0.0;
        bool gateVca = false;
        // Whether any LFO depth is set. With every depth at exactly 0 the
        // LFO's share is a zero that only ever reaches exp2 (giving 1 for
        // either sign), so the voices get 0 in place of the sine.
        bool lfoInUse = false;
    };

    // Per voice, the pitch and filter coefficients of the last sample with
    // the arguments they were computed from: while an argument stays
    // bit-identical (held notes, no modulation) its exp2/tan is reused.
    // Everything else they depend on changes only between blocks, which
    // clear the flags.
    struct VoiceCoefficients {
        // The filter cutoff's key tracking plus base, fixed for a block.
        double keyOctaves = 0.0;
        bool pitchValid = false;
        std::uint64_t semitoneBits = 0;
        double increment = 0.0;
        bool filterValid = false;
        std::uint64_t octaveBits = 0;
    };

    static constexpr std::uint32_t kVoiceNoiseSeed = 19088743u;

    // The six voices idle, their oscillators spread over the cycle.
    void restVoices();
    const double* findSlot(int controlId) const;
    void computeBlockValues();
    void startVoice(BobbyVoice& v, int key);
    BobbyVoice& chooseVoice();
    void releaseVoice(BobbyVoice& v);
    // A voice's step up to its mixer: envelope, pitch, oscillators and noise,
    // and its ladder's coefficients (lane k).
    void voiceInput(int k, double lfo);
    // The voice's VCA after its filters have stepped.
    double voiceOutput(BobbyVoice& v, int k);
    // The ladder's stage gain and the weights of its solved feedback loop for
    // a cutoff control of `octaves` (log2 of the cutoff scale), into lane k.
    void updateFilterCoefficients(int k, double octaves);
    double voiceEnvelope(BobbyVoice& v) const;

    BobbyCalibration cal_;
    BlockValues block_;
    double outputRate_;
    double voiceRate_;
    double dt_;
    std::array<double, kControlCount> controls_{};
    std::array<double, kExtraControlCount> extraControls_{};
    std::array<BobbyVoice, kVoices> voices_{};
    // Per voice, the part of its pitch in semitones that is fixed for a block
    // (note, octave, key tuning and bend).
    std::array<double, kVoices> pitchBase_{};
    std::array<VoiceCoefficients, kVoices> coefficients_{};
    // The mixer's and filters' block values.
    BobbyFilterSettings filterSettings_;
    BobbyFilterLanes filters_;
    static_assert(BobbyFilterLanes::kLanes >= kVoices);
    int startCounter_ = 0;
    double bend_ = 0.0;
    double lfoPhase_ = 0.0;
    EngineNoise voiceNoise_{kVoiceNoiseSeed};
    BobbyCurves curves_;
    FirDecimator decimator_;
    double outLowPassState_ = 0.0;
    BobbyChorus chorus_;
    EngineDelay delay_;
};

}  // namespace lr8::synths
