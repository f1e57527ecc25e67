#include "wa/vector/real_fft.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pffft.h"

namespace lr8::wa {

namespace {

// PFFFT's SIMD real transform works on multiples of 2 * 4 * 4 samples.
constexpr unsigned kPffftRealMultiple = 32;
// PFFFT keeps at most 13 factors of N / 4 and takes N as an int; above this
// size a factor list such as 4 * 2 * 3^12 overruns its setup. 2^22 keeps
// every multiple of 32 within 12 factors, far beyond the sizes in use.
constexpr unsigned kLargestSize = 1u << 22;

bool isSimdAligned(const float* p) { return reinterpret_cast<std::uintptr_t>(p) % 16 == 0; }

int integerLog2(unsigned n) {
    int result = 0;
    while (n > 1) {
        n >>= 1;
        ++result;
    }
    return result;
}

PFFFT_Setup* makeSetup(unsigned size) {
    if (size == 0 || size % kPffftRealMultiple != 0 || size > kLargestSize) return nullptr;
    // Returns null when the size has a prime factor PFFFT cannot handle.
    return pffft_new_setup(static_cast<int>(size), PFFFT_REAL);
}

// out = a * b bin by bin on split complex arrays; out may be a (in place).
void multiplyComplex(const float* aReal, const float* aImag, const float* bReal, const float* bImag, float* outReal,
                     float* outImag, unsigned count) {
    // Every bin reads both operands before writing, so in-place use is safe;
    // the independent bins let the compiler vectorise when nothing overlaps.
    for (unsigned i = 0; i < count; ++i) {
        const float ar = aReal[i];
        const float ai = aImag[i];
        const float br = bReal[i];
        const float bi = bImag[i];
        outReal[i] = ar * br - ai * bi;
        outImag[i] = ar * bi + ai * br;
    }
}

}  // namespace

RealFft::RealFft(unsigned size) : size_(size), log2Size_(integerLog2(size)), setup_(makeSetup(size)) {
    // A refused size far beyond any transform gets no storage either.
    if (size_ > kLargestSize) return;
    if (size_ > 1) {
        real_.allocate(size_ / 2);
        imag_.allocate(size_ / 2);
    }
    spectrum_.allocate(size_);
    scratch_.allocate(size_);
}

RealFft::~RealFft() {
    if (setup_ != nullptr) pffft_destroy_setup(setup_);
}

void RealFft::unpackSpectrum() {
    const float* spectrum = spectrum_.data();
    for (unsigned i = 0; i < size_ / 2; ++i) {
        real_[i] = spectrum[2 * i];
        imag_[i] = spectrum[2 * i + 1];
    }
}

void RealFft::packSpectrum() {
    float* spectrum = spectrum_.data();
    for (unsigned i = 0; i < size_ / 2; ++i) {
        spectrum[2 * i] = real_[i];
        spectrum[2 * i + 1] = imag_[i];
    }
}

void RealFft::forward(const float* input) {
    if (!valid()) return;
    // PFFFT's SIMD loads need aligned input; callers' buffers may not be.
    if (!isSimdAligned(input)) {
        std::memcpy(spectrum_.data(), input, size_ * sizeof(float));
        input = spectrum_.data();
    }
    pffft_transform_ordered(setup_, input, spectrum_.data(), scratch_.data(), PFFFT_FORWARD);
    unpackSpectrum();
}

void RealFft::forwardPadded(const float* input, unsigned count) {
    if (!valid()) return;
    AlignedFloatArray padded(size_);
    if (count > 0) std::memcpy(padded.data(), input, std::min(count, size_) * sizeof(float));
    forward(padded.data());
}

void RealFft::inverse(float* output) {
    if (!valid()) {
        std::fill(output, output + size_, 0.0f);
        return;
    }
    packSpectrum();
    // In place in the aligned spectrum buffer, so output needs no alignment.
    float* spectrum = spectrum_.data();
    pffft_transform_ordered(setup_, spectrum, spectrum, scratch_.data(), PFFFT_BACKWARD);
    const float scale = static_cast<float>(1.0 / size_);
    for (unsigned i = 0; i < size_; ++i) output[i] = spectrum[i] * scale;
}

void RealFft::multiply(const RealFft& other) {
    if (other.size_ != size_ || size_ < 2 || real_.data() == nullptr || other.real_.data() == nullptr) return;
    const float dcProduct = real_[0] * other.real_[0];
    const float nyquistProduct = imag_[0] * other.imag_[0];
    multiplyComplex(real_.data(), imag_.data(), other.real_.data(), other.imag_.data(), real_.data(), imag_.data(),
                    size_ / 2);
    real_[0] = dcProduct;
    imag_[0] = nyquistProduct;
}

}  // namespace lr8::wa
