#pragma once

#include "wa/vector/aligned_float_array.h"

struct PFFFT_Setup;

namespace lr8::wa {

// Real-signal FFT of one fixed size N on PFFFT's ordered real transform.
//
// The spectrum is kept split into N/2 real and N/2 imaginary parts. Bin 0
// carries two real numbers: DC in real[0] and Nyquist in imaginary[0]; bins
// 1 .. N/2-1 are ordinary complex values. Forward is unscaled, inverse is
// scaled by 1/N, so forward followed by inverse gives back the input.
//
// PFFFT's real transform needs N to be a positive multiple of 32 with no
// prime factor above 5, at most 2^22. For any other size the object is not
// valid(): forward leaves the spectrum untouched and inverse writes silence.
class RealFft {
public:
    explicit RealFft(unsigned size);
    ~RealFft();

    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;

    bool valid() const { return setup_ != nullptr; }
    unsigned size() const { return size_; }
    int log2Size() const { return log2Size_; }

    // input: N floats.
    void forward(const float* input);
    // The first count input samples followed by zeros up to N; count is
    // limited to N. Allocates a temporary: for building tables, not for the
    // audio thread.
    void forwardPadded(const float* input, unsigned count);
    // output: N floats.
    void inverse(float* output);
    // Spectrum of the circular convolution with other (same size only).
    void multiply(const RealFft& other);

    float* realData() { return real_.data(); }
    float* imagData() { return imag_.data(); }
    const float* realData() const { return real_.data(); }
    const float* imagData() const { return imag_.data(); }

private:
    void unpackSpectrum();
    void packSpectrum();

    unsigned size_;
    int log2Size_;
    AlignedFloatArray real_;
    AlignedFloatArray imag_;
    PFFFT_Setup* setup_ = nullptr;
    AlignedFloatArray spectrum_;
    AlignedFloatArray scratch_;
};

}  // namespace lr8::wa
