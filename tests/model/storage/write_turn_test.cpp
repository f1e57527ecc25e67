#include "model/storage/write_turn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/storage/durable_file.h"
#include "support/held_disk.h"
#include "support/temp_folder.h"

namespace lr8::model {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using TurnClock = WriteTurn::Clock;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool appendText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text;
    return static_cast<bool>(out.flush());
}

// Polls, within a generous limit, until `done` holds.
bool turnWaitFor(const std::function<bool()>& done) {
    const TurnClock::time_point limit = TurnClock::now() + 10s;
    while (!done()) {
        if (TurnClock::now() >= limit) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Two writes of one file, each held by the test inside its write through the
// one place: the first once its temporary is written whole (its flush, which
// a slow disk takes seconds to answer), the second halfway through its
// temporary. Were the second's temporary the first's, the first would put
// the second's half in place and say it wrote its own, and the second's
// rename would find nothing (a Save of the recovery copy opened as the
// project while the autosave writes it). The second waits for the first's
// turn instead, and each puts in place what it says it did.
TEST(WriteTurn, ASecondWriteOfAFileWaitsForTheFirstAndEachPutsInPlaceWhatItSays) {
    const test::TempFolder temp;
    const std::string path = (temp.path() / "current.lyrane").string();
    const std::string first(4000, 'a');
    const std::string second = std::string(3000, 'b') + std::string(3000, 'c');
    test::HeldDisk<int> firstDisk, secondDisk;

    bool firstWrote = false, secondWrote = false;
    std::string firstWhy, secondWhy;
    std::thread firstWriter([&] {
        firstWrote = replaceFileThrough(
            path,
            [&](const std::string& temporary) {
                if (!writeFileDurably(temporary, first)) return false;
                (void)firstDisk.write(1)();
                return true;
            },
            &firstWhy);
    });
    ASSERT_TRUE(firstDisk.cameToTheGate(1));
    std::thread secondWriter([&] {
        secondWrote = replaceFileThrough(
            path,
            [&](const std::string& temporary) {
                if (!writeFileDurably(temporary, second.substr(0, 3000))) return false;
                (void)secondDisk.write(2)();
                return appendText(temporary, second.substr(3000));
            },
            &secondWhy);
    });
    // Halfway through its temporary, or waiting for the first's turn.
    EXPECT_TRUE(turnWaitFor([&] { return secondDisk.cameSoFar() > 0 || WriteTurn::writersOf(path) == 2; }));

    firstDisk.openTheGate();
    firstWriter.join();
    EXPECT_TRUE(firstWrote) << firstWhy;
    EXPECT_EQ(fileText(path), first) << "the first write said it wrote what the file does not hold";

    secondDisk.openTheGate();
    secondWriter.join();
    EXPECT_TRUE(secondWrote) << secondWhy;
    EXPECT_EQ(fileText(path), second) << "the second write said it wrote what the file does not hold";
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_EQ(WriteTurn::writersOf(path), 0);
}

// A file is one path however it is spelled: its folder through a link, with
// "." and "..", or not there yet. Its own name is not resolved: a link named
// as the file is a name of its own, which a rename replaces.
TEST(WriteTurn, OneFileSpelledManyWaysIsOnePath) {
    const test::TempFolder temp;
    const fs::path songs = temp.path() / "songs";
    fs::create_directories(songs);
    fs::create_directory_symlink(songs, temp.path() / "link");
    std::ofstream(songs / "a.lyrane") << "{}";
    fs::create_symlink(songs / "a.lyrane", songs / "a-link.lyrane");

    struct Case {
        fs::path held;
        fs::path asked;
        bool sameFile;
    };
    const Case cases[] = {
        {songs / "a.lyrane", songs / "." / "a.lyrane", true},
        {songs / "a.lyrane", songs / ".." / "songs" / "a.lyrane", true},
        {songs / "a.lyrane", temp.path() / "link" / "a.lyrane", true},
        {songs / "a.lyrane", songs / "b.lyrane", false},
        {songs / "a.lyrane", songs / "a-link.lyrane", false},
        {temp.path() / "new" / "x.mid", temp.path() / "new" / "." / "x.mid", true},
        {temp.path() / "new" / "x.mid", temp.path() / "link" / ".." / "new" / "x.mid", true},
    };
    for (const Case& c : cases) {
        const std::optional<WriteTurn> held = WriteTurn::take(c.held.string(), 0ms);
        ASSERT_TRUE(held.has_value()) << c.held;
        std::string why;
        const std::optional<WriteTurn> asked = WriteTurn::take(c.asked.string(), 0ms, &why);
        EXPECT_EQ(asked.has_value(), !c.sameFile) << c.asked;
        if (c.sameFile) {
            EXPECT_EQ(why, "another write of the file is under way") << c.asked;
        }
    }
}

// A write waits for its turn no longer than its bound; behind a write that
// has held the file as long, it does not wait at all; a turn given up leaves
// no trace for the next.
TEST(WriteTurn, AWriteWaitsWithinItsBoundAndNotBehindAStuckOne) {
    const test::TempFolder temp;
    const std::string path = (temp.path() / "state.json").string();
    const TurnClock::time_point beforeHeld = TurnClock::now();
    std::optional<WriteTurn> stuck = WriteTurn::take(path, 0ms);
    ASSERT_TRUE(stuck.has_value());
    const TurnClock::time_point held = TurnClock::now();

    // The bound counts from the held write's start where that came first,
    // which is a moment before this one asks.
    std::string why;
    TurnClock::time_point asked = TurnClock::now();
    EXPECT_FALSE(WriteTurn::take(path, 100ms, &why).has_value());
    EXPECT_GE(TurnClock::now() - beforeHeld, 100ms);
    EXPECT_EQ(why, "another write of the file did not finish within 0.1 s");

    constexpr auto kBound = 2s;
    ASSERT_TRUE(turnWaitFor([&] { return TurnClock::now() >= held + kBound; }));
    asked = TurnClock::now();
    EXPECT_FALSE(WriteTurn::take(path, kBound, &why).has_value());
    EXPECT_LT(TurnClock::now() - asked, kBound) << "waited its whole bound behind a write stuck as long";
    EXPECT_EQ(why, "another write of the file did not finish within 2 s");
    EXPECT_EQ(WriteTurn::writersOf(path), 1);

    stuck.reset();
    EXPECT_TRUE(WriteTurn::take(path, 0ms).has_value());
    EXPECT_EQ(WriteTurn::writersOf(path), 0);
}

// The writers of a file take their turns in the order they asked, so the
// work handed over last is put in place last.
TEST(WriteTurn, WritersOfAFileTakeTheirTurnsInTheOrderAsked) {
    const test::TempFolder temp;
    const std::string path = (temp.path() / "song.lyrane").string();
    std::optional<WriteTurn> first = WriteTurn::take(path, 0ms);
    ASSERT_TRUE(first.has_value());

    std::mutex orderMutex;
    std::vector<int> order;
    const auto writer = [&](int number) {
        return std::thread([&, number] {
            const std::optional<WriteTurn> turn = WriteTurn::take(path, 1min);
            ASSERT_TRUE(turn.has_value());
            const std::lock_guard<std::mutex> guard(orderMutex);
            order.push_back(number);
        });
    };
    std::thread second = writer(2);
    ASSERT_TRUE(turnWaitFor([&] { return WriteTurn::writersOf(path) == 2; }));
    std::thread third = writer(3);
    ASSERT_TRUE(turnWaitFor([&] { return WriteTurn::writersOf(path) == 3; }));
    first.reset();
    second.join();
    third.join();
    EXPECT_EQ(order, (std::vector<int>{2, 3}));
}

// What each stress write puts in a file: who wrote it and a body whose length
// and letter follow from that, so a reader knows a whole text from a mixed one.
std::string stressText(int writer, int round) {
    const std::string head = std::to_string(writer) + " " + std::to_string(round) + "\n";
    const std::size_t length = 200 + static_cast<std::size_t>((writer * 977 + round * 131) % 3000);
    return head + std::string(length, static_cast<char>('a' + (writer * 7 + round) % 26));
}

bool wholeStressText(const std::string& text) {
    const std::size_t space = text.find(' ');
    const std::size_t line = text.find('\n');
    if (space == std::string::npos || line == std::string::npos || space > line) return false;
    try {
        return text == stressText(std::stoi(text.substr(0, space)), std::stoi(text.substr(space + 1, line - space)));
    } catch (const std::exception&) {
        return false;
    }
}

// Several threads write two files through the one place, one of them under
// two spellings (its folder through a link), with the writer threads' bound,
// and a thread that plays the message thread writes one of them without
// waiting; a reader reads both all along (run under ThreadSanitizer by make
// test-tsan). No two writes of one file are ever inside it at once, every
// write that waits gets its turn, a write refused says why, and a reader
// only ever finds a whole text.
TEST(WriteTurnThreads, WritersOfTheSameAndOtherFilesStress) {
    const test::TempFolder temp;
    const fs::path folder = temp.path() / "songs";
    fs::create_directories(folder);
    fs::create_directory_symlink(folder, temp.path() / "link");
    const std::string files[2] = {(folder / "one.lyrane").string(), (folder / "two.lyrane").string()};
    const std::string spellings[3] = {files[0], (temp.path() / "link" / "one.lyrane").string(), files[1]};
    constexpr int kWriters = 4;
    constexpr int kRounds = 60;

    std::atomic<int> inside[2] = {0, 0};
    std::atomic<int> overlaps{0};
    std::atomic<int> failures{0};
    const auto write = [&](int file, const std::string& spelling, const std::string& text,
                           std::chrono::milliseconds wait, std::string* why) {
        return replaceFileThrough(
            spelling,
            [&](const std::string& temporary) {
                if (++inside[file] != 1) ++overlaps;
                const bool written = writeFileDurably(temporary, text);
                --inside[file];
                return written;
            },
            why, wait);
    };

    std::atomic<bool> writing{true};
    std::atomic<int> mixed{0};
    std::thread reader([&] {
        while (writing) {
            for (const std::string& file : files) {
                const std::string text = fileText(file);
                if (!text.empty() && !wholeStressText(text)) ++mixed;
            }
        }
    });
    std::atomic<int> refusedRightly{0};
    std::thread window([&] {
        for (int round = 0; writing; ++round) {
            std::string why;
            if (!write(0, files[0], stressText(kWriters, round), 0ms, &why)) {
                if (why == "another write of the file is under way") {
                    ++refusedRightly;
                } else {
                    ++failures;
                }
            }
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int round = 0; round < kRounds; ++round) {
                const int spelling = (w + round) % 3;
                std::string why;
                if (!write(spelling == 2 ? 1 : 0, spellings[spelling], stressText(w, round), kLongestTurnWait, &why))
                    ++failures;
            }
        });
    }
    for (std::thread& w : writers) w.join();
    writing = false;
    window.join();
    reader.join();

    EXPECT_EQ(overlaps.load(), 0) << "two writes of one file were inside it at once";
    EXPECT_EQ(failures.load(), 0) << "a write that waits did not get its turn";
    EXPECT_EQ(mixed.load(), 0) << "a reader found a mixed file";
    for (const std::string& file : files) {
        EXPECT_TRUE(wholeStressText(fileText(file))) << file;
        EXPECT_FALSE(fs::exists(file + ".tmp")) << file;
        EXPECT_EQ(WriteTurn::writersOf(file), 0) << file;
    }
    RecordProperty("refusedWithoutWaiting", refusedRightly.load());
}

}  // namespace
}  // namespace lr8::model
