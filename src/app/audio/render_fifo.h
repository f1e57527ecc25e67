#pragma once

#include <algorithm>
#include <array>

namespace lr8::app {

// Cuts whatever block length the audio device asks for out of the engine's
// fixed quanta of 128 stereo frames. Frames a block does not take wait for
// the next one, so the engine never sees the device's block size and at most
// 127 frames of latency are added. Audio thread only (reset while the device
// is not calling back).
class RenderFifo {
public:
    static constexpr int kQuantum = 128;

    void reset() {
        left.fill(0.0f);
        right.fill(0.0f);
        position = kQuantum;
    }

    // Fills frames of left and right, calling renderQuantum(left, right) for
    // every new quantum it needs.
    template <class RenderQuantum>
    void read(float* outLeft, float* outRight, int frames, RenderQuantum&& renderQuantum) {
        int index = 0;
        while (index < frames) {
            if (position == kQuantum) {
                renderQuantum(left.data(), right.data());
                position = 0;
            }
            const int n = std::min(kQuantum - position, frames - index);
            std::copy_n(left.data() + position, n, outLeft + index);
            std::copy_n(right.data() + position, n, outRight + index);
            position += n;
            index += n;
        }
    }

private:
    std::array<float, kQuantum> left{};
    std::array<float, kQuantum> right{};
    int position = kQuantum;
};

}  // namespace lr8::app
