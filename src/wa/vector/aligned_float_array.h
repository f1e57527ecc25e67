#pragma once

#include <cstddef>

namespace lr8::wa {

// A zero-filled float array whose storage is 32-byte aligned and whose byte
// size is rounded up to a multiple of 32, as the SIMD FFT code requires.
// Allocation happens only in the constructor and in allocate(), never on the
// audio thread.
class AlignedFloatArray {
public:
    AlignedFloatArray() = default;
    explicit AlignedFloatArray(std::size_t count) { allocate(count); }
    ~AlignedFloatArray() { release(); }

    AlignedFloatArray(const AlignedFloatArray&) = delete;
    AlignedFloatArray& operator=(const AlignedFloatArray&) = delete;

    // Frees the old storage first, then allocates count zeroed floats
    // (no storage at all for a count of 0).
    void allocate(std::size_t count);
    void zero();
    void release();

    float* data() { return data_; }
    const float* data() const { return data_; }
    std::size_t size() const { return size_; }
    float& operator[](std::size_t i) { return data_[i]; }
    float operator[](std::size_t i) const { return data_[i]; }

private:
    float* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace lr8::wa
