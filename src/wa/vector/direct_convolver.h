#pragma once

#include <vector>

namespace lr8::wa {

// FIR filtering of consecutive blocks of a fixed size by direct summation.
// For short blocks this beats the FFT.
class DirectConvolver {
public:
    DirectConvolver(int blockSize, std::vector<float> kernel);

    // Filters one block of blockSize samples; in and out must not overlap.
    // The kernel may have up to blockSize taps.
    void process(const float* in, float* out);
    void reset();

private:
    int blockSize_;
    std::vector<float> kernel_;
    // Previous block in the first half, current block in the second half.
    std::vector<float> history_;
};

}  // namespace lr8::wa
