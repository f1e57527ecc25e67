#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "gui/project/keeping/unfinished_writes.h"
#include "support/temp_folder.h"

// The note of the files written is written by the file actions' writer and,
// for a script's save, by the message thread: four threads noting at once
// leave every target once, each line whole (make test-tsan runs it under
// ThreadSanitizer).
namespace lr8::gui {
namespace {

TEST(BegunWritesThreads, TargetsNotedAtOnceFromSeveralThreadsAreEachNotedOnceWhole) {
    lr8::test::TempFolder temp;
    BegunWrites writes(temp.path() / "s.recovery");
    constexpr int kThreads = 4, kTargets = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&writes] {
            // Every thread notes every target.
            for (int k = 0; k < kTargets; ++k) writes.before("/songs/\"take\" " + std::to_string(k) + ".lyrane");
        });
    }
    for (std::thread& writer : writers) writer.join();
    const std::vector<std::string> noted = BegunWrites(temp.path() / "s.recovery").noted();
    ASSERT_EQ(noted.size(), static_cast<std::size_t>(kTargets));
    for (int k = 0; k < kTargets; ++k)
        EXPECT_EQ(noted[static_cast<std::size_t>(k)], "/songs/\"take\" " + std::to_string(k) + ".lyrane");
}

}  // namespace
}  // namespace lr8::gui
