#pragma once

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define LR8_HAS_MXCSR 1
#endif

namespace lr8::mix {

// Sets flush-to-zero and denormals-are-zero for the current thread while it
// lives and restores the previous floating-point control state afterwards, so
// decaying filters and envelopes never fall into slow denormal arithmetic.
class DenormalsOff {
public:
#ifdef LR8_HAS_MXCSR
    static constexpr unsigned kFlushBits = 0x8040;  // FTZ (bit 15) | DAZ (bit 6)

    DenormalsOff() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | kFlushBits); }
    ~DenormalsOff() { _mm_setcsr(saved_); }
#else
    DenormalsOff() = default;
    ~DenormalsOff() = default;
#endif
    DenormalsOff(const DenormalsOff&) = delete;
    DenormalsOff& operator=(const DenormalsOff&) = delete;

private:
#ifdef LR8_HAS_MXCSR
    unsigned saved_;
#endif
};

}  // namespace lr8::mix
