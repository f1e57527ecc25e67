/*
 * Interleaves two streams: even outputs are copied from history_, odd ones are convolved into
 * scratch_ first. Both history_ and the convolver carry samples over, so blocks must be
 * consecutive and reset() clears the two together.
 */
#include "wa/effects/up_sampler.h"

#include <algorithm>
#include <numbers>

#include "wa/effects/windowed_sinc.h"

namespace lr8::wa {

namespace {

constexpr int kLargestDirectBlock = 128;

std::variant<DirectConvolver, FFTConvolver> makeConvolver(int blockSize) {
    if (blockSize <= kLargestDirectBlock) {
        // Built inside the variant and returned as a temporary, so the convolver is neither copied
        // nor moved.
        return std::variant<DirectConvolver, FFTConvolver>(std::in_place_type<DirectConvolver>, blockSize,
                                                           upSamplerKernel());
    }
    return std::variant<DirectConvolver, FFTConvolver>(std::in_place_type<FFTConvolver>, blockSize, upSamplerKernel());
}

}  // namespace

std::vector<float> upSamplerKernel() {
    std::vector<float> kernel(UpSampler::kKernelSize);
    // 63.5 lies between two taps, so the filter delays by 63.5 samples against 64 for the even
    // outputs. Each odd output thus falls half an input sample after the even one before it.
    constexpr double centre = (UpSampler::kKernelSize - 1) / 2.0;
    for (int i = 0; i < UpSampler::kKernelSize; ++i) {
        kernel[i] =
            static_cast<float>(sinc(std::numbers::pi * (i - centre)) * blackman((i + 0.5) / UpSampler::kKernelSize));
    }
    return kernel;
}

UpSampler::UpSampler(int blockSize)
    : blockSize_(blockSize),
      history_(2 * static_cast<std::size_t>(blockSize), 0.0f),
      scratch_(static_cast<std::size_t>(blockSize), 0.0f),
      convolver_(makeConvolver(blockSize)) {}

void UpSampler::process(const float* in, float* out) {
    float* current = history_.data() + blockSize_;
    std::copy(in, in + blockSize_, current);
    // Reaches back 64 samples at i = 0, so blockSize must be at least 64.
    for (int i = 0; i < blockSize_; ++i) out[2 * i] = current[i - kLatencyFrames];
    std::visit([&](auto& convolver) { convolver.process(current, scratch_.data()); }, convolver_);
    for (int i = 0; i < blockSize_; ++i) out[2 * i + 1] = scratch_[i];
    std::copy(current, current + blockSize_, history_.data());
}

void UpSampler::reset() {
    std::fill(history_.begin(), history_.end(), 0.0f);
    std::visit([](auto& convolver) { convolver.reset(); }, convolver_);
}

}  // namespace lr8::wa
