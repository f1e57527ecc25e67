#pragma once

#include <cstdint>
#include <vector>

#include "wa/audio_bus.h"

namespace lr8::wa {

// One channel of a delay: a ring buffer read with linear interpolation at a
// fractional, per-frame delay.
class DelayLine {
public:
    DelayLine(double maxDelayTime, float sampleRate);

    // Whole frames that hold maxDelayTime: t * sr rounded to the nearest
    // 1/1024 frame, then up to a whole frame (saturating at 2^64 - 1).
    static std::uint64_t framesFor(double seconds, float sampleRate);

    std::size_t bufferLength() const { return buffer_.size(); }
    // The delay of each frame of the current quantum, in seconds; the owner
    // fills it before process(). Read limited to 0 .. maxDelayTime, NaN as
    // the maximum.
    float* delayTimes() { return delayTimes_; }
    // Writes one quantum of input and reads one quantum of delayed output.
    void process(const float* input, float* output);

private:
    double maxDelayTime_;
    float sampleRate_;
    std::vector<float> buffer_;
    float delayTimes_[kQuantumFrames] = {};
    std::size_t writeIndex_ = 0;
};

}  // namespace lr8::wa
