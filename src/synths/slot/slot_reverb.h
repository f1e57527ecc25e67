#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace lr8::synths {

// Decay knob 0..1 to the reverb's T60 in seconds: 0.3 s at 0, 20 s at 1.
float reverbDecayTime(double decay);

// The slot's stereo reverb: pre-delay and four allpass diffusers feeding an
// eight-line feedback delay network with modulated, damped lines and a
// Hadamard mix; wet and dry mixed at equal power. Single precision.
//
// A block runs stage by stage (pre-delay, each diffuser, then the lines with
// all eight in vector lanes), which keeps every sample's arithmetic as it
// would be frame by frame. Once the input has been silent (below -180 dB) and
// the tail has fallen below anything an output could resolve, the reverb
// falls asleep: its buffers are cleared and a silent block only takes the dry
// gain.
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

    int lineBufferSize() const { return lineSize_; }
    int diffuserLength(int k) const { return diffuserLengths_[k]; }
    int preDelayBufferSize() const { return static_cast<int>(preDelay_.buffer.size()); }
    float lineLength(int j) const { return lineLengths_[j]; }
    float lineGain(int j) const { return lineGains_[j]; }
    // True while a silent input finds nothing left of the tail to play.
    bool asleep() const { return asleep_; }

private:
    // Frames the stages work through at a time.
    static constexpr int kChunk = 128;

    struct Delay {
        std::vector<float> buffer;
        int position = 0;
    };

    struct Chunk {
        std::array<float, kChunk> signal;  // mono input, then pre-delayed, then diffused
        std::array<float, kChunk> wetLeft;
        std::array<float, kChunk> wetRight;
    };
    // One chunk of at most kChunk frames; returns the largest magnitude it
    // wrote into the lines.
    float processChunk(float* left, float* right, int frames, Chunk& chunk);
    void delayInput(Chunk& chunk, int frames);
    void diffuse(int k, Chunk& chunk, int frames);
    float runLines(Chunk& chunk, int frames);
    void advanceModulation(int frames);
    void advancePositions(int frames);
    void clearBuffers();
    float* line(int j) { return lineData_.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(lineSize_); }
    void updateCoefficients();

    double sampleRate_ = 48000.0;
    Params target_;
    Params smoothed_;
    bool active_ = false;
    // The eight lines one after another in one buffer, all of the same size
    // and written in step.
    std::vector<float> lineData_;
    int lineSize_ = 0;
    int lineWritePosition_ = 0;
    std::array<float, kLines> filterStates_{};
    std::array<float, kLines> lineLengths_{};
    std::array<float, kLines> lineGains_{};
    std::array<float, kLines> modulationPhases_{};
    std::array<Delay, kDiffusers> diffusers_;
    std::array<int, kDiffusers> diffuserLengths_{};
    Delay preDelay_;
    float dampingCoefficient_ = 0.0f;

    // Values fixed for the block being processed.
    int preDelayFrames_ = 0;
    float wetGain_ = 0.0f;
    float dryGain_ = 1.0f;
    std::array<float, kLines> readOffsets_{};

    // Frames in a row of silent input that wrote nothing audible into the lines.
    int quietFrames_ = 0;
    bool asleep_ = false;
};

}  // namespace lr8::synths
