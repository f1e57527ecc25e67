#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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

// The start puts the note in place anew, keeping one save, under the note's
// own lock: beside writers noting saves, every line stays whole and the save
// kept is never lost.
TEST(BegunWritesThreads, ANoteKeptAnewBesideWritersLeavesEveryLineWhole) {
    lr8::test::TempFolder temp;
    const std::filesystem::path folder = temp.path() / "s.recovery";
    // The start keeps a save it read from the note, so the note's folder is
    // there (else the threads' first line would make it, and the keeping
    // could all come before that, under load).
    std::filesystem::create_directories(folder);
    BegunWrites writes(folder);
    const NotedSave kept{"/songs/q.lyrane", 0x51, 9};
    constexpr int kThreads = 3, kSaves = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&writes, t] {
            for (int k = 0; k < kSaves; ++k)
                writes.beforeSave({"/songs/take " + std::to_string(k) + ".lyrane", static_cast<std::uint64_t>(t),
                                   static_cast<std::uint64_t>(k)});
        });
    }
    for (int again = 0; again < 20; ++again) writes.forgetAllBut(kept);
    for (std::thread& writer : writers) writer.join();
    std::ifstream in(folder / BegunWrites::kNoteName, std::ios::binary);
    std::size_t lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    const BegunWrites::Noted noted = BegunWrites(folder).read();
    EXPECT_EQ(noted.saves.size(), lines) << "a line was not whole";
    EXPECT_EQ(std::count(noted.saves.begin(), noted.saves.end(), kept), 1);
}

}  // namespace
}  // namespace lr8::gui
