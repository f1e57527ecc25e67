// The measure the storage tests (and the project files' tests) hold a read's
// memory to: a step's own peak shows though an earlier case of the same test
// process held far more, and a step that takes nothing shows nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

#include "support/peak_memory.h"

namespace lr8 {
namespace {

// Takes `mb` megabytes and writes a byte on every page, so that the process
// holds them all at once, then gives them back.
void holdForAMoment(std::size_t mb) {
    const std::size_t bytes = mb * 1024 * 1024;
    const std::unique_ptr<char[]> block(new char[bytes]);
    volatile char* pages = block.get();
    for (std::size_t at = 0; at < bytes; at += 4096) {
        pages[at] = 1;
    }
}

TEST(PeakMemory, AStepsOwnPeakShowsAfterALargerOneEarlierInTheProcess) {
    holdForAMoment(256);  // an earlier case's

    const test::PeakMemory idle;
    EXPECT_LT(idle.grownMb(), 16) << "a step that takes nothing";

    const test::PeakMemory step;
    holdForAMoment(64);
    if (!step.showsTheStepAlone()) {
        GTEST_SKIP() << "the kernel does not lower the high-water mark: only a step past the peak shows";
    }
    EXPECT_GE(step.grownMb(), 56) << "the step's 64 MB hidden under the earlier peak";
}

}  // namespace
}  // namespace lr8
