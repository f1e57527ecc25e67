#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "gui/project/file_actions.h"
#include "gui/project/recovery_writer.h"
#include "session/runtime/hand_over_thread.h"
#include "support/temp_folder.h"

namespace lr8::gui {
namespace {

using namespace std::chrono_literals;
using Clock = app::HandOverThread::Clock;

// A disk a little slow: each write takes a moment, so that writes wait,
// are replaced, and some run past a short bound.
void slowDiskWrite() { std::this_thread::sleep_for(300us); }

// The test's thread, as the message thread, hands the storage file's saver,
// the recovery copy's writer and the file actions their work while each
// writes to a slow disk on its own thread, and looks at them as a quit does
// every few milliseconds (QuitKeeping's looks: the writers' progress within
// a bound, the file actions' end), now with a bound the writes run past,
// now with one they keep (run under ThreadSanitizer by make test-tsan).
// Then it waits as a quit does until every look says written: every file
// action hears once, and nothing is said to be stuck that was not.
TEST(QuitLooksThreads, LooksAtTheWritersWhileTheyWriteToASlowDiskStress) {
    constexpr int kRounds = 1000;
    std::atomic<int> kept{0};
    int heard = 0;
    int failed = 0;
    const test::TempFolder temp;
    app::HandOverThread storage;
    RecoveryWriter recovery(juce::File(temp.path().string()), {},
                            [](const juce::File&, const std::string&, juce::String&) {
                                slowDiskWrite();
                                return true;
                            });
    FileActions actions;

    const auto look = [&](std::chrono::milliseconds bound) {
        const Clock::time_point until = Clock::now() + bound;
        (void)storage.progressWithin(bound, until);
        (void)recovery.progressWithin(bound, until);
        (void)actions.endWithin(bound, until);
        (void)recovery.takeOutcomes();
        actions.takeOutcomes();
    };
    for (int round = 1; round <= kRounds; ++round) {
        storage.handOver([&kept]() -> std::optional<std::string> {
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
            [&](const std::optional<std::string>& trouble) {
                ++heard;
                if (trouble) ++failed;
            });
        look(round % 2 == 0 ? 1ms : 1min);
    }

    // The quit: looks until every write ended, within a generous limit.
    const Clock::time_point until = Clock::now() + 1min;
    bool done = false;
    for (int i = 0; i < 60000 && !done; ++i) {
        const app::HandOverThread::Progress stored = storage.progressWithin(1min, until);
        const app::HandOverThread::Progress recovered = recovery.progressWithin(1min, until);
        const FileActions::End others = actions.endWithin(1min, until);
        actions.takeOutcomes();
        done = stored.written && recovered.written && others.ended;
        if (done) {
            EXPECT_EQ(stored.trouble, std::nullopt);
            EXPECT_EQ(recovered.trouble, std::nullopt);
            EXPECT_TRUE(others.stuck.isEmpty()) << others.stuck.joinIntoString("; ");
        } else {
            std::this_thread::sleep_for(1ms);
        }
    }
    ASSERT_TRUE(done) << "the writes never ended";
    EXPECT_TRUE(storage.stop(1min));
    EXPECT_TRUE(recovery.stop(1min));
    EXPECT_TRUE(actions.stop(1min).isEmpty());
    EXPECT_EQ(heard, kRounds) << "a file action not heard, or heard twice";
    EXPECT_EQ(failed, 0);
    EXPECT_GT(kept.load(), 0);
}

}  // namespace
}  // namespace lr8::gui
