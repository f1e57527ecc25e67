/*
 * Runs the vector kernels on short ramps and compares them with one-line scalar formulas, first
 * into a separate buffer and then with source and destination the same. A table pairs each kernel
 * with its formula under one common signature, so a single loop checks them all. NaN input to the
 * clamp has its own test.
 */
#include "wa/vector/vector_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace lr8::wa {
namespace {

// Split as 4 + 4 + 3, so a fault in either the SIMD loop or the tail shows up.
constexpr int kCount = 11;  // two SIMD groups and a scalar tail

std::vector<float> ramp(float start, float step) {
    std::vector<float> v(kCount);
    for (int i = 0; i < kCount; ++i) v[i] = start + step * static_cast<float>(i);
    return v;
}

// Each kernel against its scalar definition, out of place and in place.
TEST(VectorKernels, EqualTheirScalarDefinitions) {
    const std::vector<float> a = ramp(-1.3f, 0.37f);
    const std::vector<float> b = ramp(2.1f, -0.29f);
    const struct Case {
        const char* name;
        // The second operand b is captured instead of passed, so the parameters are just source
        // and destination.
        std::function<void(const float*, float*)> kernel;  // reads (src, b), writes dst
        std::function<float(float, float, float)> scalar;  // (src, b, old dst)
    } cases[] = {
        {"add", [&](const float* s, float* d) { addVectors(s, b.data(), d, kCount); },
         [](float s, float y, float) { return s + y; }},
        {"multiply", [&](const float* s, float* d) { multiplyVectors(s, b.data(), d, kCount); },
         [](float s, float y, float) { return s * y; }},
        {"scale", [](const float* s, float* d) { scaleVector(s, 0.7f, d, kCount); },
         [](float s, float, float) { return 0.7f * s; }},
        {"multiply-add", [](const float* s, float* d) { multiplyAdd(s, -1.5f, d, kCount); },
         [](float s, float, float old) { return old + -1.5f * s; }},
        {"clamp", [](const float* s, float* d) { clampVector(s, -0.5f, 0.8f, d, kCount); },
         [](float s, float, float) { return std::max(std::min(s, 0.8f), -0.5f); }},
        {"fill", [](const float*, float* d) { fillVector(-0.25f, d, kCount); },
         [](float, float, float) { return -0.25f; }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        std::vector<float> dst = ramp(0.5f, 0.1f);
        const std::vector<float> before = dst;
        tc.kernel(a.data(), dst.data());
        // The comparison is exact, so kernel and formula must round alike. For multiply-add at
        // index 0 that is 0.5 + -1.5 * -1.3 = 2.45.
        for (int i = 0; i < kCount; ++i) EXPECT_EQ(dst[i], tc.scalar(a[i], b[i], before[i])) << i;

        std::vector<float> inPlace = a;
        tc.kernel(inPlace.data(), inPlace.data());
        // In place, the old destination is the source itself, hence a[i] as the third argument.
        // The expected values come from a, which the kernel leaves untouched.
        for (int i = 0; i < kCount; ++i) EXPECT_EQ(inPlace[i], tc.scalar(a[i], b[i], a[i])) << i;
    }
}

TEST(VectorKernels, ClampLetsNaNThrough) {
    std::vector<float> v(kCount, std::numeric_limits<float>::quiet_NaN());
    // Shares a group of four with NaN neighbours and must still be clamped to 1, while v[0] and
    // v[10] check NaN in the SIMD part and in the tail.
    v[2] = 5.0f;
    clampVector(v.data(), -1.0f, 1.0f, v.data(), kCount);
    EXPECT_TRUE(std::isnan(v[0]));
    EXPECT_TRUE(std::isnan(v[kCount - 1]));
    EXPECT_EQ(v[2], 1.0f);
}

}  // namespace
}  // namespace lr8::wa
