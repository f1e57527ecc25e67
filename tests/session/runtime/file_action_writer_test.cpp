#include "session/runtime/file_action_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/held_disk.h"

namespace lr8::app {
namespace {

using namespace std::chrono_literals;

// What is written is recorded in order as "<target>=<value>"; a write of a
// negative value is refused.
using HeldFiles = test::HeldDisk<std::string>;
FileActionWriter::Write writeOf(HeldFiles& disk, const std::string& target, int value) {
    return disk.write(target + "=" + std::to_string(value), value < 0);
}

// Takes outcomes until `count` came, or a generous limit passed.
std::vector<FileActionWriter::Outcome> outcomesTaken(FileActionWriter& writer, std::size_t count) {
    std::vector<FileActionWriter::Outcome> all;
    for (int i = 0; i < 2000 && all.size() < count; ++i) {
        for (FileActionWriter::Outcome& o : writer.takeOutcomes()) all.push_back(std::move(o));
        if (all.size() < count) std::this_thread::sleep_for(5ms);
    }
    return all;
}

// While the disk holds a write, handing over returns at once; writes run
// one at a time, oldest first; a later write of a file whose write has not
// begun replaces it (the file gets the newest once, both actions hear, the
// newer first), while writes of other files all run; a failure is told to
// its action.
TEST(FileActionWriter, WritesRunOneAtATimeOldestFirstAndTheNewestOfAWaitingFileReplacesIt) {
    HeldFiles disk;
    std::atomic<int> told{0};
    FileActionWriter writer([&told] { ++told; });
    EXPECT_TRUE(writer.progressWithin(1min, FileActionWriter::Clock::time_point::max()).ended);

    EXPECT_EQ(writer.hand("song.lyrane", writeOf(disk, "song.lyrane", 1)), 1u);
    ASSERT_TRUE(disk.cameToTheGate(1));
    const auto handing = FileActionWriter::Clock::now();
    EXPECT_EQ(writer.hand("song.mid", writeOf(disk, "song.mid", 2)), 2u);
    EXPECT_EQ(writer.hand("song.lyrane", writeOf(disk, "song.lyrane", 3)), 3u);
    EXPECT_EQ(writer.hand("Style.json", writeOf(disk, "Style.json", -4)), 4u);
    EXPECT_EQ(writer.hand("song.lyrane", writeOf(disk, "song.lyrane", 5)), 5u);
    EXPECT_LT(FileActionWriter::Clock::now() - handing, 5s) << "handing over waited on the disk";
    EXPECT_EQ(writer.unwritten(), (std::vector<std::string>{"song.lyrane", "song.mid", "Style.json"}));
    EXPECT_FALSE(writer.progressWithin(1min, FileActionWriter::Clock::time_point::max()).ended);

    disk.openTheGate();
    const std::vector<FileActionWriter::Outcome> heard = outcomesTaken(writer, 5);
    EXPECT_EQ(disk.writtenSoFar(),
              (std::vector<std::string>{"song.lyrane=1", "song.mid=2", "song.lyrane=5", "Style.json=-4"}));
    std::vector<std::uint64_t> order;
    for (const FileActionWriter::Outcome& o : heard) order.push_back(o.action);
    EXPECT_EQ(order, (std::vector<std::uint64_t>{1, 2, 5, 3, 4}));
    ASSERT_EQ(heard.size(), 5u);
    EXPECT_EQ(heard[4].target, "Style.json");
    EXPECT_EQ(heard[4].trouble, "No space left on device");
    EXPECT_EQ(heard[3].trouble, std::nullopt);
    EXPECT_TRUE(writer.unwritten().empty());
    EXPECT_TRUE(writer.stop(1min));
    EXPECT_EQ(told.load(), 4) << "one call for each write that ran";
}

// A quit's look and stop on a disk that never answers: the write under way
// counts as ended and not written once it has run the bound, every file
// still unwritten named; the stop returns at its bound and leaves the
// thread behind, which finishes the writes later and tells no one.
TEST(FileActionWriter, AStuckWriteIsNamedAtTheBoundAndLeftBehindByTheStop) {
    HeldFiles disk;
    std::atomic<int> told{0};
    auto writer = std::make_unique<FileActionWriter>([&told] { ++told; });
    writer->hand("/music/song.lyrane", writeOf(disk, "song.lyrane", 1));
    ASSERT_TRUE(disk.cameToTheGate(1));
    writer->hand("/music/song.mid", writeOf(disk, "song.mid", 2));

    EXPECT_FALSE(writer->progressWithin(1min, FileActionWriter::Clock::time_point::max()).ended);
    std::this_thread::sleep_for(50ms);
    const FileActionWriter::Progress overdue = writer->progressWithin(10ms, FileActionWriter::Clock::time_point::max());
    EXPECT_TRUE(overdue.ended);
    EXPECT_EQ(overdue.stuck, (std::vector<std::string>{"/music/song.lyrane", "/music/song.mid"}));
    EXPECT_TRUE(writer->progressWithin(1min, FileActionWriter::Clock::now()).ended) << "the quit's end came";

    const auto stopped = FileActionWriter::Clock::now();
    EXPECT_FALSE(writer->stop(200ms, stopped + 200ms));
    EXPECT_LT(FileActionWriter::Clock::now() - stopped, 5s) << "a loaded machine's delay at most";
    writer.reset();
    const int toldWhenLeft = told.load();
    disk.openTheGate();
    for (int i = 0; i < 1000 && disk.writtenSoFar().size() < 2; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(disk.writtenSoFar(), (std::vector<std::string>{"song.lyrane=1", "song.mid=2"}))
        << "a thread left behind still writes what was handed";
    EXPECT_EQ(told.load(), toldWhenLeft) << "and tells no one";
}

// Hand-overs from two threads while the writer writes, and a third that
// takes outcomes and asks how far it got (run under ThreadSanitizer by make
// test-tsan): every action hears exactly once, and a file's writes never
// run older after newer.
TEST(FileActionWriter, HandOversFromSeveralThreadsBesideTheWriterStress) {
    constexpr int kPerThread = 500;
    std::atomic<int> newest[2] = {0, 0};
    std::atomic<bool> running{true};
    FileActionWriter writer([] {});
    std::vector<std::uint64_t> heard;
    std::thread taker([&] {
        while (running) {
            for (const FileActionWriter::Outcome& o : writer.takeOutcomes()) heard.push_back(o.action);
            writer.progressWithin(1ms, FileActionWriter::Clock::time_point::max());
            writer.unwritten();
        }
    });
    const auto hand = [&](int file) {
        for (int value = 1; value <= kPerThread; ++value) {
            writer.hand("file" + std::to_string(file), [&newest, file, value]() -> std::optional<std::string> {
                EXPECT_LT(newest[file].load(), value) << "an older write after a newer";
                newest[file] = value;
                return std::nullopt;
            });
        }
    };
    std::thread first(hand, 0), second(hand, 1);
    first.join();
    second.join();
    EXPECT_TRUE(writer.stop(1min));
    running = false;
    taker.join();
    for (const FileActionWriter::Outcome& o : writer.takeOutcomes()) heard.push_back(o.action);
    std::sort(heard.begin(), heard.end());
    ASSERT_EQ(heard.size(), 2u * kPerThread);
    for (std::size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(heard[i], i + 1);
    EXPECT_EQ(newest[0].load(), kPerThread);
    EXPECT_EQ(newest[1].load(), kPerThread);
}

}  // namespace
}  // namespace lr8::app
