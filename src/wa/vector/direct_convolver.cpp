#include "wa/vector/direct_convolver.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace lr8::wa {

DirectConvolver::DirectConvolver(int blockSize, std::vector<float> kernel)
    : blockSize_(blockSize), kernel_(std::move(kernel)), history_(2 * static_cast<std::size_t>(blockSize), 0.0f) {}

namespace {

// Sixteen outputs summed over every tap in registers: each output still
// starts from zero and adds the taps in order, so the result is the same as
// one tap at a time over the whole block, without storing and reloading the
// block after every tap.
using Float4 = float __attribute__((vector_size(16)));
constexpr int kRun = 16;

Float4 load4(const float* p) {
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void convolveRun(const float* kernel, int taps, const float* x, float* out) {
    Float4 s0{}, s1{}, s2{}, s3{};
    for (int k = 0; k < taps; ++k) {
        const float hk = kernel[k];
        const Float4 h = {hk, hk, hk, hk};
        const float* tap = x - k;
        s0 += h * load4(tap);
        s1 += h * load4(tap + 4);
        s2 += h * load4(tap + 8);
        s3 += h * load4(tap + 12);
    }
    std::memcpy(out, &s0, sizeof s0);
    std::memcpy(out + 4, &s1, sizeof s1);
    std::memcpy(out + 8, &s2, sizeof s2);
    std::memcpy(out + 12, &s3, sizeof s3);
}

float convolveOne(const float* kernel, int taps, const float* x) {
    float sum = 0.0f;
    for (int k = 0; k < taps; ++k) sum += kernel[k] * x[-k];
    return sum;
}

}  // namespace

void DirectConvolver::process(const float* in, float* out) {
    float* current = history_.data() + blockSize_;
    std::copy(in, in + blockSize_, current);
    // Samples before the block start come from the previous block in the
    // first half of the history.
    const int taps = static_cast<int>(kernel_.size());
    int i = 0;
    for (; i + kRun <= blockSize_; i += kRun) convolveRun(kernel_.data(), taps, current + i, out + i);
    for (; i < blockSize_; ++i) out[i] = convolveOne(kernel_.data(), taps, current + i);
    std::copy(current, current + blockSize_, history_.data());
}

void DirectConvolver::reset() { std::fill(history_.begin(), history_.end(), 0.0f); }

}  // namespace lr8::wa
