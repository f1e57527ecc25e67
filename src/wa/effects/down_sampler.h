#pragma once

#include <vector>

#include "wa/vector/fft_convolver.h"

namespace lr8::wa {

// Halves the sample rate of consecutive blocks through a 256-tap half-band
// filter: only its odd taps are non-zero besides the centre tap 0.5, so the
// odd input samples run through a 128-tap reduced kernel (FFT convolution)
// and the centre tap adds half the input delayed by 128 samples.
// Latency: 64 output frames.
class DownSampler {
public:
    static constexpr int kKernelSize = 256;
    static constexpr int kReducedKernelSize = kKernelSize / 2;
    static constexpr int kLatencyFrames = kReducedKernelSize / 2;

    explicit DownSampler(int blockSize);

    // blockSize samples in, blockSize / 2 samples out.
    void process(const float* in, float* out);
    void reset();

private:
    int blockSize_;
    std::vector<float> history_;
    std::vector<float> oddSamples_;
    FFTConvolver convolver_;
};

// reduced[(i - 1) / 2] = 0.5 sinc(pi/2 (i - 128)) blackman(i / 256), odd i.
std::vector<float> downSamplerReducedKernel();

}  // namespace lr8::wa
