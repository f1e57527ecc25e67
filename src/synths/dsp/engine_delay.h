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

    // Empties the lines at once (an idle delay's are empty already, so it
    // then costs nothing); the settings stay.
    void silence() {
        if (isActive_) clear();
    }

    bool active() const { return isActive_; }
    int lineSize() const { return static_cast<int>(lineL_.size()); }

private:
    // inputSum is left + right as the caller adds them. Returns false when the
    // delay has just gone idle.
    bool step(double& left, double& right, double inputSum);
    double readCubic(const std::vector<double>& line) const;
    void clear();

    double sampleRate_ = 48000.0;
    double delayTime_ = 0.0;
    double inputGain_ = 0.0;
    double dryGain_ = 1.0;
    double wetGain_ = 0.0;
    double timeCoef_ = 0.0;
    double gainCoef_ = 0.0;
    double lowpassCoef_ = 0.0;
    double highpassCoef_ = 0.0;
    double lowL_ = 0.0, lowR_ = 0.0, bassL_ = 0.0, bassR_ = 0.0;
    std::vector<double> lineL_;
    std::vector<double> lineR_;
    unsigned writePos_ = 0;
    unsigned silence_ = 0;
    bool isActive_ = false;

    // Targets of the current block.
    double targetTime_ = 0.0;
    double targetInput_ = 0.0;
    double targetDry_ = 1.0;
    double targetWet_ = 0.0;
    double feedback_ = 0.0;
    double stereo_ = 0.0;
    bool on_ = false;
};

}  // namespace lr8::synths
