#include "session/runtime/standard_error.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/full_standard_error.h"

namespace lr8::app {
namespace {

using namespace std::chrono_literals;

// A standard error nobody reads holds no writer longer than its patience:
// the lines wait, and are written in order once it takes them again.
TEST(StandardError, APipeNobodyReadsHoldsNoWriterAndTheLinesWait) {
    writeStandardErrorLines();  // what earlier cases left waiting
    test::FullStandardError full;
    ASSERT_TRUE(full.ready());
    tellStandardError("first");
    tellStandardError("second");
    for (const std::chrono::milliseconds patience : {0ms, 200ms}) {
        const auto asked = std::chrono::steady_clock::now();
        writeStandardErrorLines(patience);
        const auto took = std::chrono::steady_clock::now() - asked;
        EXPECT_GE(took, patience);
        EXPECT_LT(took, patience + 5s) << "a loaded machine's delay at most";
        EXPECT_EQ(standardErrorLinesWaiting(), 2u);
    }
    EXPECT_EQ(full.drain(), "");
    writeStandardErrorLines();
    EXPECT_EQ(full.drain(), "first\nsecond\n");
    EXPECT_EQ(standardErrorLinesWaiting(), 0u);
}

// Lines that wait keep the queue's bound: what comes past it is counted, and
// the count follows the lines once they can be written.
TEST(StandardError, WhileLinesWaitTheQueueKeepsItsBound) {
    writeStandardErrorLines();
    test::FullStandardError full;
    ASSERT_TRUE(full.ready());
    for (std::size_t i = 0; i < kStandardErrorQueue; ++i) tellStandardError("line " + std::to_string(i));
    writeStandardErrorLines();
    for (int i = 0; i < 3; ++i) tellStandardError("one too many");
    EXPECT_EQ(standardErrorLinesWaiting(), kStandardErrorQueue + 3);
    EXPECT_EQ(full.drain(), "");
    writeStandardErrorLines();
    std::string expected;
    for (std::size_t i = 0; i < kStandardErrorQueue; ++i) expected += "line " + std::to_string(i) + "\n";
    EXPECT_EQ(full.drain(), expected + "3 more such lines left out\n");
}

}  // namespace
}  // namespace lr8::app
