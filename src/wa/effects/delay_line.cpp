/*
 * Keeps past input in a ring and reads each output frame at its own distance behind the write
 * position. process() stores the whole quantum before reading, so a delay of 0 returns the current
 * input; the extra quantum in the buffer's length keeps the longest delay clear of the samples
 * just overwritten.
 */
#include "wa/effects/delay_line.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace lr8::wa {

std::uint64_t DelayLine::framesFor(double seconds, float sampleRate) {
    const double exact = seconds * static_cast<double>(sampleRate);
    // Rounding first stops a tiny excess in the product from costing a whole frame: 441.0001 gives
    // 441, while 441.01 gives 442.
    const double frames = std::ceil(std::round(exact * 1024.0) / 1024.0);
    // Negated so that NaN saturates too; converting it or 2^64 to the integer type is undefined.
    if (!(frames < 18446744073709551616.0)) return std::numeric_limits<std::uint64_t>::max();
    return frames <= 0.0 ? 0 : static_cast<std::uint64_t>(frames);
}

DelayLine::DelayLine(double maxDelayTime, float sampleRate)
    : maxDelayTime_(maxDelayTime),
      sampleRate_(sampleRate),
      buffer_(framesFor(maxDelayTime, sampleRate) + kQuantumFrames, 0.0f) {}

void DelayLine::process(const float* input, float* output) {
    const std::size_t length = buffer_.size();
    const float lengthF = static_cast<float>(length);
    const float maxDelay = static_cast<float>(maxDelayTime_);

    // Write the quantum in at most two block copies.
    const std::size_t first = std::min<std::size_t>(kQuantumFrames, length - writeIndex_);
    std::memcpy(buffer_.data() + writeIndex_, input, sizeof(float) * first);
    std::memcpy(buffer_.data(), input + first, sizeof(float) * (kQuantumFrames - first));

    for (int i = 0; i < kQuantumFrames; ++i) {
        // Limited to [0, maxDelay], NaN reading as the maximum: no other
        // value may reach the read position.
        const float t = delayTimes_[i];
        const float delay = t >= 0.0f ? std::min(t, maxDelay) : (std::isnan(t) ? maxDelay : 0.0f);
        const float w = static_cast<float>((writeIndex_ + i) % length);
        // With 1128 entries, w = 10 and a delay of 20.5 frames, p is 1117.5, halfway between
        // entries 1117 and 1118.
        float p = lengthF - delay * sampleRate_ + w;
        if (p >= lengthF) p -= lengthF;
        std::size_t k = static_cast<std::size_t>(p);
        if (k >= length) k -= length;
        std::size_t k2 = k + 1;
        if (k2 == length) k2 = 0;
        output[i] = buffer_[k] + (buffer_[k2] - buffer_[k]) * (p - static_cast<float>(k));
    }
    writeIndex_ = (writeIndex_ + kQuantumFrames) % length;
}

}  // namespace lr8::wa
