#include "wa/direct_convolver.h"

#include <algorithm>
#include <utility>

namespace lr8::wa {

DirectConvolver::DirectConvolver(int blockSize, std::vector<float> kernel)
    : blockSize_(blockSize), kernel_(std::move(kernel)), history_(2 * static_cast<std::size_t>(blockSize), 0.0f) {}

namespace {

// out[i] += h * x[i] for a run of frames; restrict and the fixed inner width
// let the compiler turn it into SIMD code.
constexpr int kLanes = 8;
void accumulateScaled(float h, const float* __restrict x, float* __restrict out, int count) {
    int i = 0;
    for (; i + kLanes <= count; i += kLanes) {
        for (int j = 0; j < kLanes; ++j) out[i + j] += h * x[i + j];
    }
    for (; i < count; ++i) out[i] += h * x[i];
}

}  // namespace

void DirectConvolver::process(const float* in, float* out) {
    float* current = history_.data() + blockSize_;
    std::copy(in, in + blockSize_, current);
    std::fill(out, out + blockSize_, 0.0f);
    // Tap by tap over the whole block; samples before the block start come
    // from the previous block in the first half of the history.
    const int taps = static_cast<int>(kernel_.size());
    for (int k = 0; k < taps; ++k) accumulateScaled(kernel_[k], current - k, out, blockSize_);
    std::copy(current, current + blockSize_, history_.data());
}

void DirectConvolver::reset() { std::fill(history_.begin(), history_.end(), 0.0f); }

}  // namespace lr8::wa
