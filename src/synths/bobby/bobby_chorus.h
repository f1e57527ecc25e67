#pragma once

#include <cstdint>
#include <vector>

#include "synths/dsp/engine_noise.h"

namespace lr8::synths {

struct BobbyCalibration;

// Bobby's bucket-brigade style chorus: one short line read by two taps whose
// delays sweep in opposite directions (modes I and II), or one fast vibrato
// tap on both sides (mode I+II), with low-passed taps and optional hiss.
class BobbyChorus {
public:
    explicit BobbyChorus(double sampleRate);

    // Block values from the "chorus_on", "chorus_mode" and "chorus_noise"
    // slots and the calibration.
    void beginBlock(double onSlot, double modeSlot, double noiseSlot, const BobbyCalibration& cal);

    // Feeds one mono sample and gives the stereo pair.
    void process(double y, double& left, double& right);

    // Back to an empty line and quiet taps, as constructed; the sweep and
    // the hiss go on from where they are.
    void silence();

private:
    static constexpr std::uint32_t kNoiseSeed = 9022413u;

    double readTap(double delayMs) const;

    double sampleRate_;
    std::vector<double> line_;
    int writeIndex_ = 0;
    double phase_ = 0.0;
    double tap1_ = 0.0;
    double tap2_ = 0.0;
    double highPass_ = 0.0;
    EngineNoise noise_{kNoiseSeed};

    // Block values.
    bool enabled_ = false;
    bool dual_ = false;     // mode I+II
    bool modeOne_ = false;  // mode I (else II) when not dual
    bool hiss_ = false;
    double phaseIncrement_ = 0.0;
    double wet_ = 0.0;
    double sign_ = 1.0;
    double tapCoef_ = 0.0;
    double noiseAmplitude_ = 0.0;
    bool dualHighPass_ = false;
    double highPassCoef_ = 0.0;
};

}  // namespace lr8::synths
