#pragma once

#include <array>

#include "synths/bobby_calibration.h"
#include "synths/bobby_chorus.h"
#include "synths/bobby_curves.h"
#include "synths/bobby_voice.h"
#include "synths/engine_delay.h"
#include "synths/engine_noise.h"
#include "synths/fir_decimator.h"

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
    bool setCalibration(std::string_view name, double value);

    // The slot a control id addresses, or null for ids outside both ranges.
    double* controlSlot(int controlId);
    double control(int controlId) const;
    void setBend(double position) { bend = position; }
    double bendPosition() const { return bend; }

    const BobbyVoice& voice(int index) const { return voices[index]; }
    const BobbyCalibration& calibration() const { return cal; }
    bool delayActive() const { return delay.active(); }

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
        double lfoFadeTime = 0.0;
        double bendRange = 0.0;
        double lfoPitchDepth = 0.0;
        double subLevel = 0.0;
        double noiseLevel = 0.0;
        double floorLevel = 0.0;
        double highPassCoef = 0.0;
        double vcfBase = 0.0;
        double resonance = 0.0;
        double makeup = 1.0;
        double lfoIncrement = 0.0;
        bool outLowPass = false;
        double outLowPassCoef = 0.0;
        // Voice switches and amounts read from the slots.
        double sustain = 0.0;
        bool saw = false;
        bool pulse = false;
        double pwmAmount = 0.0;
        double pwmMode = 0.0;
        double vcfKybd = 0.0;
        double vcfEnvAmount = 0.0;
        double vcfLfo = 0.0;
        double vcfBend = 0.0;
        bool gateVca = false;
    };

    const double* findSlot(int controlId) const;
    void computeBlockValues();
    void startVoice(BobbyVoice& v, int key);
    BobbyVoice& chooseVoice();
    void releaseVoice(BobbyVoice& v);
    double renderVoice(BobbyVoice& v, double pitchBase, double lfo);
    double voiceEnvelope(BobbyVoice& v) const;

    BobbyCalibration cal;
    BlockValues block;
    double outputRate;
    double voiceRate;
    double dt;
    std::array<double, kControlCount> controls{};
    std::array<double, kExtraControlCount> extraControls{};
    std::array<BobbyVoice, kVoices> voices{};
    // Per voice, the part of its pitch in semitones that is fixed for a block
    // (note, octave, key tuning and bend).
    std::array<double, kVoices> pitchBase{};
    int startCounter = 0;
    double bend = 0.0;
    double lfoPhase = 0.0;
    EngineNoise voiceNoise{19088743u};
    BobbyCurves curves;
    FirDecimator decimator;
    double outLowPassState = 0.0;
    BobbyChorus chorus;
    EngineDelay delay;
};

}  // namespace lr8::synths
