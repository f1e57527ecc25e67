#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "gui/project/keeping/unfinished_writes.h"
#include "support/temp_folder.h"

// The note of the files written is written by the file actions' writers and,
// for a script's save, by the message thread: four threads noting targets
// and saves at once leave every target once, each line whole (make test-tsan runs it under
// ThreadSanitizer).
namespace lr8::gui {
namespace {

TEST(BegunWritesThreads, TargetsNotedAtOnceFromSeveralThreadsAreEachNotedOnceWhole) {
    lr8::test::TempFolder temp;
    BegunWrites writes(temp.path() / "s.recovery");
    constexpr int kThreads = 4, kTargets = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&writes, t] {
            // Every thread notes every target, and a save of each.
            for (int k = 0; k < kTargets; ++k) {
                const std::string target = "/songs/\"take\" " + std::to_string(k) + ".lyrane";
                writes.beforeSave({target, static_cast<std::uint64_t>(t), static_cast<std::uint64_t>(k)});
                writes.before(target);
            }
        });
    }
    for (std::thread& writer : writers) writer.join();
    const BegunWrites::Noted noted = BegunWrites(temp.path() / "s.recovery").read();
    ASSERT_EQ(noted.targets.size(), static_cast<std::size_t>(kTargets));
    for (int k = 0; k < kTargets; ++k)
        EXPECT_EQ(noted.targets[static_cast<std::size_t>(k)], "/songs/\"take\" " + std::to_string(k) + ".lyrane");
    // Each save's line whole: every one reads back.
    EXPECT_EQ(noted.saves.size(), static_cast<std::size_t>(kThreads * kTargets));
}

}  // namespace
}  // namespace lr8::gui
