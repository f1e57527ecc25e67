#pragma once

#include <array>
#include <vector>

namespace lr8::synths {

// Decay knob 0..1 to the reverb's T60 in seconds: 0.3 s at 0, 20 s at 1.
float reverbDecayTime(double decay);

// The slot's stereo reverb: pre-delay and four allpass diffusers feeding an
// eight-line feedback delay network with modulated, damped lines and a
// Hadamard mix; wet and dry mixed at equal power. Single precision.
class SlotReverb {
public:
    static constexpr int kLines = 8;
    static constexpr int kDiffusers = 4;

    struct Params {
        float mix = 0.0f;
        float size = 0.6f;
        float decay = 0.5f;
        float damping = 0.6f;
        float preDelay = 0.1f;
    };

    // Sizes every buffer for the rate; call before any processing.
    void init(double sampleRate);
    // Processes the block in place; the block passes untouched while bypassed.
    void process(float* left, float* right, int frames);
    // Clears buffers, positions and filter states; parameters stay.
    void reset();

    void setTargets(const Params& params) { target_ = params; }

    int lineBufferSize() const { return static_cast<int>(lines_[0].buffer.size()); }
    int diffuserLength(int k) const { return diffuserLengths_[k]; }
    int preDelayBufferSize() const { return static_cast<int>(preDelay_.buffer.size()); }
    float lineLength(int j) const { return lineLengths_[j]; }
    float lineGain(int j) const { return lineGains_[j]; }

private:
    struct Line {
        std::vector<float> buffer;
        float filterState = 0.0f;
    };
    struct Delay {
        std::vector<float> buffer;
        int position = 0;
    };

    struct Wet {
        float left;
        float right;
    };
    Wet processFrame(float inL, float inR, int preDelayFrames, const std::array<float, kLines>& readOffsets);
    void advanceModulation(int frames);
    void updateCoefficients();

    double sampleRate_ = 48000.0;
    Params target_;
    Params smoothed_;
    bool active_ = false;
    std::array<Line, kLines> lines_;
    // All lines have the same buffer size and are written in step.
    int lineWritePosition_ = 0;
    std::array<float, kLines> lineLengths_{};
    std::array<float, kLines> lineGains_{};
    std::array<float, kLines> modulationPhases_{};
    std::array<Delay, kDiffusers> diffusers_;
    std::array<int, kDiffusers> diffuserLengths_{};
    Delay preDelay_;
    float dampingCoefficient_ = 0.0f;
};

}  // namespace lr8::synths
