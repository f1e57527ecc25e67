#pragma once

namespace lr8::synths {

// The chip settings the output stage reads, normally 0..1 each.
struct ChipOutputSettings {
    double bits = 0.0;   // bit depth 16 - 12 x bits
    double rate = 0.0;   // sample hold from the full rate (0) down to 4000 Hz (1)
    double steps = 0.0;  // how far the level moves in 3 dB steps
    double width = 0.5;  // stereo width; 0.5 keeps the image, 0 is mono
};

// The output stage of chip mode after the engine: sample hold, bit depth
// reduction, level in 3 dB steps and stereo width. Double precision inside.
class ChipOutput {
public:
    // Called when chip mode switches on and after an output fault: the
    // first frame is held at once and the level envelope starts again.
    void restart();
    void process(float* left, float* right, int frames, double sampleRate, const ChipOutputSettings& settings);

private:
    double levelGain(double a, double b, double steps, double release, int levelPeriod);

    double holdPhase_ = 0.0;
    double heldLeft_ = 0.0;
    double heldRight_ = 0.0;
    double envelope_ = 0.0;
    double steppedLevel_ = 1.0;
    double appliedGain_ = 1.0;
    int levelCountdown_ = 0;
};

}  // namespace lr8::synths
