#pragma once

#include <vector>

namespace lr8::synths {

// What an engine asks of its delay for one block.
struct DelaySettings {
    bool on = false;
    double time = 0.25;  // seconds
    double feedback = 0.3;
    double stereo = 0.3;
    double mix = 0.3;
};

// The "dly_time" knob (0..1) as seconds: 2 ms at 0, 2000 ms at 1, exponential
// in between.
double delayTimeSeconds(double knob);

// Stereo feedback delay at the end of an engine's render: two 2-second lines
// read with cubic interpolation at a gliding time, feedback band-limited to
// 60 Hz..6 kHz, saturated and crossed between the channels by "stereo", and a
// wet/dry balance that keeps both at full level around the middle of the mix.
// Switched off, it lets its tail ring out and then goes idle (costing nothing).
class EngineDelay {
public:
    // Allocates the lines; the only call that allocates. feedbackLowpassHz is
    // the upper edge of the feedback band.
    void prepare(double sampleRate, double feedbackLowpassHz = 6000.0);

    // Processes a block of the engine's output in place.
    void process(float* left, float* right, int frames, const DelaySettings& settings);

    // Per-frame form for engines that run their own sample loop: call
    // beginBlock once per block and, when it returns true, processFrame on
    // every frame until one returns false (the delay has just gone idle).
    bool beginBlock(const DelaySettings& settings);
    bool processFrame(double& left, double& right) { return step(left, right, left + right); }

    bool active() const { return isActive; }
    int lineSize() const { return static_cast<int>(lineL.size()); }

private:
    // inputSum is left + right as the caller adds them. Returns false when the
    // delay has just gone idle.
    bool step(double& left, double& right, double inputSum);
    double readCubic(const std::vector<double>& line) const;
    void clear();

    double sampleRate = 48000.0;
    double delayTime = 0.0;
    double inputGain = 0.0;
    double dryGain = 1.0;
    double wetGain = 0.0;
    double timeCoef = 0.0;
    double gainCoef = 0.0;
    double lowpassCoef = 0.0;
    double highpassCoef = 0.0;
    double lowL = 0.0, lowR = 0.0, bassL = 0.0, bassR = 0.0;
    std::vector<double> lineL;
    std::vector<double> lineR;
    unsigned writePos = 0;
    unsigned silence = 0;
    bool isActive = false;

    // Targets of the current block.
    double targetTime = 0.0;
    double targetInput = 0.0;
    double targetDry = 1.0;
    double targetWet = 0.0;
    double feedback = 0.0;
    double stereo = 0.0;
    bool on = false;
};

}  // namespace lr8::synths
