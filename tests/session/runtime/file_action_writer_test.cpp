#include "session/runtime/file_action_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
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

// While the disk holds a write, handing over returns at once; each file is
// written by a thread of its own, so writes of other files go on beside the
// held one; a later write of a file whose write has not begun replaces it
// (the file gets the newest once, both actions hear, the newer first); a
// failure is told to its action.
TEST(FileActionWriter, EachFileIsWrittenInTurnBesideTheOthersAndItsNewestWaitingWriteReplacesIt) {
    HeldFiles song, others;
    std::atomic<int> told{0};
    FileActionWriter writer([&told] { ++told; });
    EXPECT_TRUE(writer.progressWithin(1min, FileActionWriter::Clock::time_point::max()).ended);

    EXPECT_EQ(writer.hand("song.lyrane", writeOf(song, "song.lyrane", 1)), 1u);
    ASSERT_TRUE(song.cameToTheGate(1));
    const auto handing = FileActionWriter::Clock::now();
    EXPECT_EQ(writer.hand("song.mid", writeOf(others, "song.mid", 2)), 2u);
    EXPECT_EQ(writer.hand("song.lyrane", writeOf(song, "song.lyrane", 3)), 3u);
    EXPECT_EQ(writer.hand("Style.json", writeOf(others, "Style.json", -4)), 4u);
    EXPECT_EQ(writer.hand("song.lyrane", writeOf(song, "song.lyrane", 5)), 5u);
    EXPECT_LT(FileActionWriter::Clock::now() - handing, 5s) << "handing over waited on the disk";
    ASSERT_TRUE(others.cameToTheGate(2)) << "the other files wait behind the held one";
    EXPECT_EQ(writer.unwritten(), (std::vector<std::string>{"song.lyrane", "song.mid", "Style.json"}));
    EXPECT_FALSE(writer.progressWithin(1min, FileActionWriter::Clock::time_point::max()).ended);

    others.openTheGate();
    const std::vector<FileActionWriter::Outcome> first = outcomesTaken(writer, 2);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(writer.unwritten(), (std::vector<std::string>{"song.lyrane"})) << "the held file alone";
    song.openTheGate();
    std::vector<FileActionWriter::Outcome> heard = outcomesTaken(writer, 3);
    heard.insert(heard.begin(), first.begin(), first.end());
    EXPECT_EQ(song.writtenSoFar(), (std::vector<std::string>{"song.lyrane=1", "song.lyrane=5"}));
    std::vector<std::uint64_t> songOrder;
    for (const FileActionWriter::Outcome& o : heard) {
        if (o.target == "song.lyrane") songOrder.push_back(o.action);
        const std::optional<std::string> expected =
            o.target == "Style.json" ? std::optional<std::string>("No space left on device") : std::nullopt;
        EXPECT_EQ(o.trouble, expected) << o.target;
    }
    EXPECT_EQ(songOrder, (std::vector<std::uint64_t>{1, 5, 3}));
    EXPECT_EQ(heard.size(), 5u);
    EXPECT_TRUE(writer.unwritten().empty());
    EXPECT_TRUE(writer.stop(1min));
    EXPECT_EQ(told.load(), 4) << "one call for each write that ran";
}

// A write of one file stuck on a disk that never answers (a hung mount)
// holds no write of another file: the later file is written at once, and a
// quit's look waits for it alone. A write of the stuck file handed after it
// waits behind it and is named with it: "did not finish" for the write that
// began, and that the later one could not begin.
TEST(FileActionWriter, AWriteNeverWaitsBehindAnotherFilesStuckWrite) {
    HeldFiles hung, quick;
    FileActionWriter writer([] {});
    writer.hand("/music/a.lyrane", writeOf(hung, "a.lyrane", 1));
    ASSERT_TRUE(hung.cameToTheGate(1));
    writer.hand("/music/a.lyrane", writeOf(hung, "a.lyrane", 2));
    std::this_thread::sleep_for(50ms);
    writer.hand("/music/q.lyrane", writeOf(quick, "q.lyrane", 3));
    ASSERT_TRUE(quick.cameToTheGate(1)) << "the quit's Save As waited behind another file's write";
    const FileActionWriter::Progress waiting = writer.progressWithin(30ms, FileActionWriter::Clock::time_point::max());
    EXPECT_FALSE(waiting.ended) << "q's write is within its time";
    quick.openTheGate();
    ASSERT_EQ(outcomesTaken(writer, 1).size(), 1u);
    const FileActionWriter::Progress stuck = writer.progressWithin(30ms, FileActionWriter::Clock::time_point::max());
    EXPECT_TRUE(stuck.ended);
    EXPECT_EQ(stuck.stuck, (std::vector<FileActionWriter::Stuck>{{"/music/a.lyrane", true, true}}));
    EXPECT_EQ(FileActionWriter::reasonFor(stuck.stuck[0], 9000ms),
              "the write did not finish within 9 s, and the later write of it waiting behind it could not begin");
    EXPECT_EQ(FileActionWriter::reasonFor({"/music/b.mid", true, false}, 9000ms),
              "the write did not finish within 9 s");
    std::vector<FileActionWriter::Stuck> left;
    EXPECT_FALSE(writer.stop(30ms, FileActionWriter::Clock::time_point::max(), &left));
    EXPECT_EQ(left, stuck.stuck);
    hung.openTheGate();
    EXPECT_EQ(outcomesTaken(writer, 2).size(), 2u) << "a thread left behind still writes what was handed";
}

// A quit's look and stop on a disk that never answers: the write under way
// counts as ended and not written once it has run the bound, every file
// still unwritten named; the stop returns at its bound and leaves the
// thread behind, which finishes the writes later and tells no one.
TEST(FileActionWriter, AStuckWriteIsNamedAtTheBoundAndLeftBehindByTheStop) {
    // The writes hold it: the threads left behind leave its gate after the
    // test's last look at what they wrote.
    const auto held = std::make_shared<HeldFiles>();
    HeldFiles& disk = *held;
    const auto writeOf = [held](HeldFiles&, const std::string& target, int value) -> FileActionWriter::Write {
        return [held, write = lr8::app::writeOf(*held, target, value)] { return write(); };
    };
    std::atomic<int> told{0};
    auto writer = std::make_unique<FileActionWriter>([&told] { ++told; });
    writer->hand("/music/song.lyrane", writeOf(disk, "song.lyrane", 1));
    ASSERT_TRUE(disk.cameToTheGate(1));
    writer->hand("/music/song.mid", writeOf(disk, "song.mid", 2));
    ASSERT_TRUE(disk.cameToTheGate(2)) << "each file has a thread of its own";

    EXPECT_FALSE(writer->progressWithin(1min, FileActionWriter::Clock::time_point::max()).ended);
    std::this_thread::sleep_for(50ms);
    const FileActionWriter::Progress overdue = writer->progressWithin(10ms, FileActionWriter::Clock::time_point::max());
    EXPECT_TRUE(overdue.ended);
    EXPECT_EQ(overdue.stuck, (std::vector<FileActionWriter::Stuck>{{"/music/song.lyrane", true, false},
                                                                   {"/music/song.mid", true, false}}));
    EXPECT_TRUE(writer->progressWithin(1min, FileActionWriter::Clock::now()).ended) << "the quit's end came";

    const auto stopped = FileActionWriter::Clock::now();
    EXPECT_FALSE(writer->stop(200ms, stopped + 200ms));
    EXPECT_LT(FileActionWriter::Clock::now() - stopped, 5s) << "a loaded machine's delay at most";
    writer.reset();
    const int toldWhenLeft = told.load();
    disk.openTheGate();
    for (int i = 0; i < 1000 && disk.writtenSoFar().size() < 2; ++i) std::this_thread::sleep_for(10ms);
    std::vector<std::string> written = disk.writtenSoFar();
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"song.lyrane=1", "song.mid=2"}))
        << "a thread left behind still writes what was handed";
    EXPECT_EQ(told.load(), toldWhenLeft) << "and tells no one";
}

// Hand-overs from two threads while the files are written, each thread
// handing the writes of its own files in turn, and a third that takes
// outcomes and asks how far they got, until a stop (run under
// ThreadSanitizer by make test-tsan): every action hears exactly once, and a
// file's writes never run older after newer. Two files written without a
// pause, and eight whose threads run out of writes now and then, so that
// they end and start anew.
TEST(FileActionWriter, HandOversFromSeveralThreadsBesideTheWritersStress) {
    struct Case {
        int files;
        int perFile;
        int pauseEvery;  // 0: none
    };
    for (const Case c : {Case{2, 500, 0}, Case{8, 200, 50}}) {
        SCOPED_TRACE(c.files);
        std::vector<std::atomic<int>> newest(static_cast<std::size_t>(c.files));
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
        const auto hand = [&](int firstFile) {
            for (int value = 1; value <= c.perFile; ++value) {
                for (int file = firstFile; file < c.files; file += 2) {
                    std::atomic<int>& last = newest[static_cast<std::size_t>(file)];
                    writer.hand("file" + std::to_string(file), [&last, value]() -> std::optional<std::string> {
                        EXPECT_LT(last.load(), value) << "an older write after a newer";
                        last = value;
                        return std::nullopt;
                    });
                }
                if (c.pauseEvery != 0 && value % c.pauseEvery == 0) std::this_thread::sleep_for(1ms);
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
        ASSERT_EQ(heard.size(), static_cast<std::size_t>(c.files * c.perFile));
        for (std::size_t i = 0; i < heard.size(); ++i) EXPECT_EQ(heard[i], i + 1);
        for (const std::atomic<int>& last : newest) EXPECT_EQ(last.load(), c.perFile);
    }
}

}  // namespace
}  // namespace lr8::app
