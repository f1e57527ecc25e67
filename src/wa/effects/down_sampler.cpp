/*
 * Filters and halves a block by adding two partial sums: the convolved odd samples and the scaled,
 * delayed input. history_ holds the previous block in front of the current one, so negative
 * offsets from current reach earlier samples. Blocks must therefore be consecutive, and reset()
 * clears both history_ and the convolver's state.
 */
#include "wa/effects/down_sampler.h"

#include <algorithm>
#include <numbers>

#include "wa/effects/windowed_sinc.h"

namespace lr8::wa {

std::vector<float> downSamplerReducedKernel() {
    std::vector<float> reduced(DownSampler::kReducedKernelSize);
    constexpr int centre = DownSampler::kKernelSize / 2;
    for (int i = 1; i < DownSampler::kKernelSize; i += 2) {
        reduced[(i - 1) / 2] = static_cast<float>(0.5 * sinc(std::numbers::pi / 2.0 * (i - centre)) *
                                                  blackman(static_cast<double>(i) / DownSampler::kKernelSize));
    }
    return reduced;
}

DownSampler::DownSampler(int blockSize)
    : blockSize_(blockSize),
      history_(2 * static_cast<std::size_t>(blockSize), 0.0f),
      oddSamples_(static_cast<std::size_t>(blockSize / 2), 0.0f),
      convolver_(blockSize / 2, downSamplerReducedKernel()) {}

void DownSampler::process(const float* in, float* out) {
    float* current = history_.data() + blockSize_;
    std::copy(in, in + blockSize_, current);
    const int half = blockSize_ / 2;
    // For i = 0 this is current[-1], the last sample of the previous block.
    for (int i = 0; i < half; ++i) oddSamples_[i] = current[2 * i - 1];
    convolver_.process(oddSamples_.data(), out);
    constexpr int centreDelay = kKernelSize / 2;
    // Reaches back 128 samples at j = 0, so blockSize must be at least 128.
    for (int j = 0; j < half; ++j) out[j] += 0.5f * current[2 * j - centreDelay];
    std::copy(current, current + blockSize_, history_.data());
}

void DownSampler::reset() {
    std::fill(history_.begin(), history_.end(), 0.0f);
    convolver_.reset();
}

}  // namespace lr8::wa
