#pragma once

#include <gtest/gtest.h>

#include "wa/vector/wide_vectors.h"

namespace lr8::test {

// A parameterised test run twice: on the wide (AVX2) kernels where the
// processor has them (parameter false), and with the baseline (SSE2) forms
// forced (true). Instantiate with LR8_ON_BOTH_VECTOR_PATHS(Suite).
class VectorPaths : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { wa::forceBaselineVectors(GetParam()); }
    void TearDown() override { wa::forceBaselineVectors(false); }
};

}  // namespace lr8::test

#define LR8_ON_BOTH_VECTOR_PATHS(suite)                                              \
    INSTANTIATE_TEST_SUITE_P(WideAndBaseline, suite, ::testing::Values(false, true), \
                             [](const auto& info) { return info.param ? "Baseline" : "Wide"; })
