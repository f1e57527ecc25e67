#include "wa/vector/wide_vectors.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace lr8::wa {

namespace {

bool baselineRequested() {
    const char* value = std::getenv("LR8_BASELINE_VECTORS");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

// Both settled before main, so the audio thread never waits on a first use.
const bool kProcessorHasAvx2 = __builtin_cpu_supports("avx2");
std::atomic<bool> baselineForced{baselineRequested()};

}  // namespace

bool wideVectors() { return kProcessorHasAvx2 && !baselineForced.load(std::memory_order_relaxed); }

void forceBaselineVectors(bool force) { baselineForced.store(force, std::memory_order_relaxed); }

}  // namespace lr8::wa
