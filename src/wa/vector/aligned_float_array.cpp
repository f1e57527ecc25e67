/*
 * Owns one aligned block, with size_ nonzero only while data_ points to storage.
 */
#include "wa/vector/aligned_float_array.h"

#include <cstdlib>
#include <cstring>

namespace lr8::wa {

namespace {
constexpr std::size_t kAlignment = 32;
}

void AlignedFloatArray::allocate(std::size_t count) {
    release();
    if (count == 0) return;
    // aligned_alloc wants a multiple of the alignment: 9 floats take 36 bytes, rounded up to 64.
    // The padding is zeroed too.
    const std::size_t bytes = (count * sizeof(float) + kAlignment - 1) / kAlignment * kAlignment;
    data_ = static_cast<float*>(std::aligned_alloc(kAlignment, bytes));
    if (data_ == nullptr) return;
    std::memset(data_, 0, bytes);
    size_ = count;
}

void AlignedFloatArray::zero() {
    if (data_ != nullptr) std::memset(data_, 0, size_ * sizeof(float));
}

void AlignedFloatArray::release() {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
}

}  // namespace lr8::wa
