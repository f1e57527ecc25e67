#pragma once

#include <variant>
#include <vector>

#include "wa/vector/direct_convolver.h"
#include "wa/vector/fft_convolver.h"

namespace lr8::wa {

// Doubles the sample rate of consecutive blocks: even outputs are the input
// delayed by 64 samples, odd outputs the input through a 128-tap half-sample
// interpolation filter. Latency: 64 input frames.
class UpSampler {
public:
    static constexpr int kKernelSize = 128;
    static constexpr int kLatencyFrames = kKernelSize / 2;

    explicit UpSampler(int blockSize);

    // blockSize samples in, 2 * blockSize samples out.
    void process(const float* in, float* out);
    void reset();

private:
    int blockSize_;
    std::vector<float> history_;
    std::vector<float> scratch_;
    // Direct convolution up to 128-sample blocks, FFT convolution above.
    std::variant<DirectConvolver, FFTConvolver> convolver_;
};

// kernel[i] = sinc(pi (i - 63.5)) * blackman((i + 0.5) / 128).
std::vector<float> upSamplerKernel();

}  // namespace lr8::wa
