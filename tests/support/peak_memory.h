#pragma once

#include <sys/resource.h>

namespace lr8::test {

// The most memory this process has held at once so far, in MB. It only
// grows: a test reads it before and after a step to see whether the step
// took more than the process had held before (each test runs in a process of
// its own, so the step's own peak shows).
inline long peakMemoryMb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

}  // namespace lr8::test
