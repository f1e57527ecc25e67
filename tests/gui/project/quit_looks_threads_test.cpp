#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "gui/project/file_actions.h"
#include "gui/project/keeping/quit_keeping.h"
#include "gui/project/keeping/recovery_writer.h"
#include "gui/support/message_loop.h"
#include "session/runtime/hand_over_thread.h"
#include "support/temp_folder.h"

namespace lr8::gui {
namespace {

using namespace std::chrono_literals;
using Clock = app::HandOverThread::Clock;

// A disk a little slow: each write takes a moment, so that writes wait,
// are replaced, and some run past a short bound.
void slowDiskWrite() { std::this_thread::sleep_for(300us); }

// The storage file's saver, the recovery copy's writer and the file actions,
// each writing to a slow disk on its own thread, and what their writes told.
struct BusyWriters {
    std::atomic<int> kept{0};
    int heard = 0;
    int failed = 0;
    const test::TempFolder temp;
    app::HandOverThread storage;
    RecoveryWriter recovery{
        juce::File(temp.path().string()), {}, [](const juce::File&, const std::string&, juce::String&) {
            slowDiskWrite();
            return true;
        }};
    FileActions actions;

    // Message thread: the work of one round handed to each.
    void hand(int round) {
        storage.handOver([this]() -> std::optional<std::string> {
            slowDiskWrite();
            ++kept;
            return std::nullopt;
        });
        recovery.hand(RecoveryWriter::Snapshot::ofText(std::make_shared<const std::string>(std::to_string(round))));
        actions.write(
            juce::File("/songs/export-" + juce::String(round % 3) + ".mid"),
            []() -> std::optional<std::string> {
                slowDiskWrite();
                return std::nullopt;
            },
            [this](const std::optional<std::string>& trouble) {
                ++heard;
                if (trouble) ++failed;
            });
    }
    // Message thread: the recovery copy's look as the quit makes it.
    app::HandOverThread::Progress recoveryWithin(std::chrono::milliseconds bound, Clock::time_point until) {
        const app::HandOverThread::Progress progress = recovery.progressWithin(bound, until);
        if (progress.written) (void)recovery.takeOutcomes();
        return progress;
    }
    // Message thread: all stopped, every file action heard once.
    void stopAndCheck(int rounds) {
        EXPECT_TRUE(storage.stop(1min));
        EXPECT_TRUE(recovery.stop(1min));
        EXPECT_TRUE(actions.stop(1min).empty());
        EXPECT_EQ(heard, rounds) << "a file action not heard, or heard twice";
        EXPECT_EQ(failed, 0);
        EXPECT_GT(kept.load(), 0);
    }
};

// The test's thread, as the message thread, hands the three writers their
// work while each writes on its own thread, and looks at them as a quit does
// (QuitKeeping's looks: the writers' progress within a bound, the file
// actions' end), now with a bound the writes run past, now with one they
// keep (run under ThreadSanitizer by make test-tsan). A look that counts the
// file actions ended, none past the bound, has heard every one's outcome.
// Then it waits as a quit does until every look says written: nothing is
// said to be stuck that was not.
TEST(QuitLooksThreads, LooksAtTheWritersWhileTheyWriteToASlowDiskStress) {
    constexpr int kRounds = 1000;
    BusyWriters writers;
    int endedUnheard = 0;
    const auto look = [&](std::chrono::milliseconds bound, int handed) {
        const Clock::time_point until = Clock::now() + bound;
        (void)writers.storage.progressWithin(bound, until);
        (void)writers.recoveryWithin(bound, until);
        const FileActions::End end = writers.actions.endWithin(bound, until);
        endedUnheard += end.ended && end.stuck.isEmpty() && writers.heard != handed;
    };
    for (int round = 1; round <= kRounds; ++round) {
        writers.hand(round);
        look(round % 2 == 0 ? 1ms : 1min, round);
    }
    EXPECT_EQ(endedUnheard, 0) << "file actions counted ended before their outcomes were heard";

    // The quit: looks until every write ended, within a generous limit.
    const Clock::time_point until = Clock::now() + 1min;
    bool done = false;
    for (int i = 0; i < 60000 && !done; ++i) {
        const app::HandOverThread::Progress stored = writers.storage.progressWithin(1min, until);
        const app::HandOverThread::Progress recovered = writers.recoveryWithin(1min, until);
        const FileActions::End others = writers.actions.endWithin(1min, until);
        done = stored.written && recovered.written && others.ended;
        if (done) {
            EXPECT_EQ(stored.trouble, std::nullopt);
            EXPECT_EQ(recovered.trouble, std::nullopt);
            EXPECT_TRUE(others.stuck.isEmpty()) << others.stuck.joinIntoString("; ");
            EXPECT_EQ(writers.heard, kRounds) << "counted ended before every outcome was heard";
        } else {
            std::this_thread::sleep_for(1ms);
        }
    }
    ASSERT_TRUE(done) << "the writes never ended";
    writers.stopAndCheck(kRounds);
}

// The quit itself, its looks coming from the message loop's timer, begun
// while work is still handed to the writers and they write it, the file
// actions' outcomes posted to the loop as the program's are: it ends once
// all is written, and says every file kept.
TEST(QuitLooksThreads, TheQuitLooksFromTheMessageLoopWhileTheWritersWrite) {
    constexpr int kRounds = 300;
    // This thread runs the message loop; the framework's timer thread ends
    // with the test, not racing the process's end.
    const juce::ScopedJuceInitialiser_GUI framework;
    BusyWriters writers;
    const Clock::time_point until = Clock::now() + 1min;
    std::optional<QuitKeeping::Kept> kept;
    std::unique_ptr<QuitKeeping> quit;
    for (int round = 1; round <= kRounds; ++round) {
        writers.hand(round);
        if (round == kRounds / 3) {
            quit = std::make_unique<QuitKeeping>(
                "/w/s.json", [&] { return writers.storage.progressWithin(1min, until); }, "/w/current.lyrane",
                [&] { return writers.recoveryWithin(1min, until); }, [&](const QuitKeeping::Kept& k) { kept = k; },
                [&] { return writers.actions.endWithin(1min, until); });
        }
        runMessageLoop(1);  // the timer's looks and the posted outcomes that came
    }
    ASSERT_TRUE(runMessageLoopUntil([&] { return kept.has_value(); }, 60000)) << "the quit never ended";
    EXPECT_FALSE(quit->running());
    EXPECT_TRUE(kept->notKept.isEmpty()) << kept->notKept.joinIntoString("; ");
    EXPECT_TRUE(runMessageLoopUntil([&] { return writers.heard == kRounds; }, 60000)) << writers.heard;
    quit.reset();
    writers.stopAndCheck(kRounds);
}

}  // namespace
}  // namespace lr8::gui
