#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "files/project/project_document.h"
#include "gui/project/file_writes.h"
#include "gui/project/keeping/recovery_files.h"
#include "gui/project/keeping/recovery_writer.h"
#include "support/temp_folder.h"

namespace lr8::gui {
namespace {

using namespace std::chrono_literals;

// The work of snapshot `number`: every other one captured (its text made on
// the writer's thread), the rest made already, as Save's are.
RecoveryWriter::Snapshot numberedWork(std::uint64_t number) {
    RecoveryWriter::Snapshot snapshot = [number] {
        if (number % 2 == 0)
            return RecoveryWriter::Snapshot::ofText(
                std::make_shared<const std::string>("{\"work\":" + std::to_string(number) + "}"));
        auto document = std::make_shared<files::ProjectDocument>();
        document->music.tempo = 60.0 + static_cast<double>(number % 100);
        return RecoveryWriter::Snapshot::captured(std::move(document));
    }();
    snapshot.count = number;
    snapshot.projectPath = number % 3 == 0 ? juce::String("/songs/a.lyrane") : juce::String();
    return snapshot;
}

// The window thread (this test's) hands 2000 snapshots while the writer
// writes them to a disk that takes a little while per file, takes the
// outcomes and looks at the progress as the title and the quit do, and a
// second thread looks at the write under way as the page's notice does (run
// under ThreadSanitizer by make test-tsan). Every outcome comes once, in the
// order handed, the waits for what was handed end, and the copy holds the
// last snapshot.
TEST(RecoveryWriterThreads, SnapshotsHandedWhileOutcomesAreTakenAndProgressLookedAtStress) {
    constexpr std::uint64_t kSnapshots = 2000;
    const test::TempFolder temp;
    const juce::File folder(temp.path().string());
    std::atomic<int> writes{0};
    std::atomic<int> posted{0};
    RecoveryWriter writer(
        folder, [&posted] { ++posted; },
        [&writes](const juce::File& file, const std::string& bytes, juce::String& why) {
            ++writes;
            std::this_thread::sleep_for(200us);  // a disk a little slow, so snapshots wait and are replaced
            return replaceFileWithBytes(file, bytes, why);
        });

    std::atomic<bool> looking{true};
    std::thread notice([&] {
        while (looking) {
            (void)writer.writingFor();
            (void)writer.progress();
            std::this_thread::yield();
        }
    });

    std::vector<RecoveryWriter::Outcome> outcomes;
    const auto take = [&] {
        for (RecoveryWriter::Outcome& outcome : writer.takeOutcomes()) outcomes.push_back(std::move(outcome));
    };
    for (std::uint64_t number = 1; number <= kSnapshots; ++number) {
        EXPECT_EQ(writer.hand(numberedWork(number)), number);
        take();
        (void)writer.progressWithin(5ms, app::HandOverThread::Clock::now() + 1s);
        if (number % 500 == 0) {
            EXPECT_EQ(writer.keepNow(1min), std::nullopt) << "snapshot " << number;
        }
    }
    EXPECT_TRUE(writer.stop(1min));
    looking = false;
    notice.join();
    take();

    ASSERT_FALSE(outcomes.empty());
    for (std::size_t i = 1; i < outcomes.size(); ++i)
        EXPECT_LT(outcomes[i - 1].snapshot, outcomes[i].snapshot) << "outcomes out of order or twice";
    for (const RecoveryWriter::Outcome& outcome : outcomes)
        EXPECT_NE(outcome.kind, RecoveryWriter::Outcome::Kind::Failed) << outcome.reason;
    EXPECT_EQ(outcomes.back().snapshot, kSnapshots) << "the last snapshot was not kept";
    EXPECT_EQ(posted.load(), static_cast<int>(outcomes.size())) << "an outcome not posted, or posted twice";
    EXPECT_GT(writes.load(), 0);

    const RecoveryCopy copy = readRecoveryCopy(writer.copyFile());
    ASSERT_TRUE(copy.read) << copy.unreadable;
    EXPECT_EQ(copy.count, kSnapshots);
    EXPECT_EQ(copy.text, "{\"work\":" + std::to_string(kSnapshots) + "}");
}

}  // namespace
}  // namespace lr8::gui
