#include "wa/vector/vector_kernels.h"

#include <immintrin.h>

// Four lanes of SSE (always present on x86-64) with a scalar tail. Every lane
// computes exactly the scalar expression, so results equal the scalar
// definitions; loads happen before stores, so in-place use is safe.

namespace lr8::wa {

void addVectors(const float* a, const float* b, float* dst, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, _mm_add_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
    for (; i < count; ++i) dst[i] = a[i] + b[i];
}

void multiplyVectors(const float* a, const float* b, float* dst, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, _mm_mul_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)));
    for (; i < count; ++i) dst[i] = a[i] * b[i];
}

void scaleVector(const float* src, float k, float* dst, int count) {
    const __m128 k4 = _mm_set1_ps(k);
    int i = 0;
    for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, _mm_mul_ps(k4, _mm_loadu_ps(src + i)));
    for (; i < count; ++i) dst[i] = k * src[i];
}

void multiplyAdd(const float* src, float k, float* dst, int count) {
    const __m128 k4 = _mm_set1_ps(k);
    int i = 0;
    for (; i + 4 <= count; i += 4)
        _mm_storeu_ps(dst + i, _mm_add_ps(_mm_loadu_ps(dst + i), _mm_mul_ps(k4, _mm_loadu_ps(src + i))));
    for (; i < count; ++i) dst[i] += k * src[i];
}

void clampVector(const float* src, float lo, float hi, float* dst, int count) {
    // minps/maxps return their second operand when either is NaN, which is
    // what std::min(src, hi) and std::max(x, lo) do with a NaN src.
    const __m128 lo4 = _mm_set1_ps(lo);
    const __m128 hi4 = _mm_set1_ps(hi);
    int i = 0;
    for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, _mm_max_ps(lo4, _mm_min_ps(hi4, _mm_loadu_ps(src + i))));
    for (; i < count; ++i) {
        const float upper = hi < src[i] ? hi : src[i];
        dst[i] = upper < lo ? lo : upper;
    }
}

void fillVector(float value, float* dst, int count) {
    const __m128 value4 = _mm_set1_ps(value);
    int i = 0;
    for (; i + 4 <= count; i += 4) _mm_storeu_ps(dst + i, value4);
    for (; i < count; ++i) dst[i] = value;
}

}  // namespace lr8::wa
