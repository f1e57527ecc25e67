/*
 * Filters each block by multiplying its zero-padded spectrum with the kernel's, then adds the tail
 * saved from the block before, so blocks must arrive in order.
 */
#include "wa/vector/fft_convolver.h"

#include <algorithm>

namespace lr8::wa {

FFTConvolver::FFTConvolver(int blockSize, const std::vector<float>& kernel)
    : blockSize_(blockSize),
      kernelSpectrum_(2 * static_cast<unsigned>(blockSize)),
      frame_(2 * static_cast<unsigned>(blockSize)),
      input_(2 * static_cast<std::size_t>(blockSize)),
      output_(2 * static_cast<std::size_t>(blockSize)),
      overlap_(static_cast<std::size_t>(blockSize)) {
    // Taps past blockSize are dropped: 128 samples through 128 taps give 255, which fits the
    // 256-point frame without wrapping round.
    const auto taps = std::min<std::size_t>(kernel.size(), static_cast<std::size_t>(blockSize));
    kernelSpectrum_.forwardPadded(kernel.data(), static_cast<unsigned>(taps));
}

void FFTConvolver::process(const float* in, float* out) {
    std::copy(in, in + blockSize_, input_.data());
    frame_.forward(input_.data());
    frame_.multiply(kernelSpectrum_);
    frame_.inverse(output_.data());
    for (int i = 0; i < blockSize_; ++i) {
        out[i] = output_[i] + overlap_[i];
        // Saved only after the old tail has been added to out[i].
        overlap_[i] = output_[blockSize_ + i];
    }
}

void FFTConvolver::reset() { overlap_.zero(); }

}  // namespace lr8::wa
