#pragma once

// Small float-array kernels shared by the node kinds. Every one allows
// in-place use (dst may equal a source) and gives exactly the results of its
// scalar definition.

namespace lr8::wa {

// dst[i] = a[i] + b[i]
void addVectors(const float* a, const float* b, float* dst, int count);
// dst[i] = a[i] * b[i]
void multiplyVectors(const float* a, const float* b, float* dst, int count);
// dst[i] = k * src[i]
void scaleVector(const float* src, float k, float* dst, int count);
// dst[i] += k * src[i]
void multiplyAdd(const float* src, float k, float* dst, int count);
// dst[i] = max(min(src[i], hi), lo)
void clampVector(const float* src, float lo, float hi, float* dst, int count);
// dst[i] = value
void fillVector(float value, float* dst, int count);

}  // namespace lr8::wa
