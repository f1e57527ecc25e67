#pragma once

#include <vector>

#include "wa/vector/aligned_float_array.h"
#include "wa/vector/real_fft.h"

namespace lr8::wa {

// FIR filtering of consecutive blocks of a fixed size B by overlap-add with
// FFTs of size 2B; the kernel may have up to B taps.
class FFTConvolver {
public:
    FFTConvolver(int blockSize, const std::vector<float>& kernel);

    // Filters one block of blockSize samples; in and out may be the same.
    void process(const float* in, float* out);
    void reset();

private:
    int blockSize_;
    RealFft kernelSpectrum_;
    RealFft frame_;
    // Second half stays 0: the zero padding of every block.
    AlignedFloatArray input_;
    AlignedFloatArray output_;
    AlignedFloatArray overlap_;
};

}  // namespace lr8::wa
