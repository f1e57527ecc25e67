#pragma once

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

private:
    double readTap(double delayMs) const;

    double sampleRate;
    std::vector<double> line;
    int writeIndex = 0;
    double phase = 0.0;
    double tap1 = 0.0;
    double tap2 = 0.0;
    double highPass = 0.0;
    EngineNoise noise{9022413u};

    // Block values.
    bool enabled = false;
    bool dual = false;     // mode I+II
    bool modeOne = false;  // mode I (else II) when not dual
    bool hiss = false;
    double phaseIncrement = 0.0;
    double wet = 0.0;
    double sign = 1.0;
    double tapCoef = 0.0;
    double noiseAmplitude = 0.0;
    bool dualHighPass = false;
    double highPassCoef = 0.0;
};

}  // namespace lr8::synths
