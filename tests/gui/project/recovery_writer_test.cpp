#include "gui/project/recovery_writer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "files/project/project_file.h"
#include "gui/project/recovery_files.h"
#include "gui/support/message_loop.h"
#include "gui/support/project_files_stage.h"
#include "support/fifo.h"

namespace lr8::gui {
namespace {

using namespace std::chrono_literals;

double recoveredTempo(const juce::File& recovery) {
    files::ProjectDocument defaults, document;
    const std::string text = recovery.getChildFile(kRecoveryProjectName).loadFileAsString().toStdString();
    if (!files::readProjectText(text, defaults, document).ok) return -1;
    return document.music.tempo;
}

// The recovery copy's write waits on a disk that does not answer (a FIFO
// where its temporary file goes, which nobody reads, as a hung mount holds
// it). The autosave tick, a Save (whose forced autosave waits behind the
// tick's) and a New return at once, the title follows each, and bounded waits
// say the write is stuck. Once the disk answers, the copy holds the newest
// work: the snapshots handed meanwhile were replaced, not written in turn.
TEST(RecoveryWriter, WhileTheCopyWaitsOnTheDiskTheMessageThreadGoesOn) {
    ProjectFilesStage stage;
    ProjectFiles& files = *stage.files;
    ASSERT_TRUE(files.recoveryFolder.createDirectory());
    const std::string fifo =
        files.recoveryFolder.getChildFile(kRecoveryProjectName).getFullPathName().toStdString() + ".tmp";
    ASSERT_TRUE(test::makeFifo(fifo));

    stage.setTempo(121);
    EXPECT_TRUE(test::returnsWithoutBlocking(fifo, [&] { files.timerCallback(); })) << "the tick waited on the disk";
    stage.setTempo(122);
    EXPECT_TRUE(test::returnsWithoutBlocking(fifo, [&] { files.timerCallback(); })) << "the tick waited on the disk";
    stage.setTempo(123);
    const juce::File song = stage.folder("song.lyrane");
    bool saved = false;
    EXPECT_TRUE(test::returnsWithoutBlocking(fifo, [&] { saved = files.saveProject(song); }))
        << "Save waited for the recovery copy";
    EXPECT_TRUE(saved) << files.status;
    EXPECT_EQ(stage.title, "Lyrane 8 - song") << "Save's title, at once";
    stage.setTempo(124);
    EXPECT_TRUE(test::returnsWithoutBlocking(fifo, [&] { files.timerCallback(); })) << "the tick waited on the disk";

    EXPECT_EQ(files.keepRecoveryNow(100ms), "the write did not finish within 0.1 s");
    const std::optional<KeepingNotices::Write> writing = files.writeUnderWay();
    ASSERT_TRUE(writing.has_value()) << "the page hears of no write under way";
    EXPECT_EQ(writing->place, WorkKeeping::Place::Recovery);
    EXPECT_GE(writing->runMs, 100);

    ASSERT_TRUE(test::drainUntil(fifo, [&] { return !juce::File(fifo).existsAsFile() && !files.writeUnderWay(); }))
        << "never written";
    EXPECT_TRUE(runMessageLoopUntil([&] {
        files.takeRecoveryOutcomes();
        return recoveredTempo(files.recoveryFolder) == 124 && stage.title == "Lyrane 8 - song *";
    })) << "the newest work's outcome did not come";
    EXPECT_TRUE(recoveryStateFile(files.recoveryFolder).endsWith("song.lyrane"));
    EXPECT_EQ(stage.title, "Lyrane 8 - song *") << "the last tick's outcome judged the title";
    EXPECT_EQ(*files.lastAutosavedText, files.snapshotProject());
}

// The page goes while the copy's write is stuck: it waits for it no longer
// than the quit's bound, and the work is said not kept; the writer left
// behind, set free later, writes and tells no one.
TEST(RecoveryWriter, ThePageGoesAtTheQuitsBoundWhileTheWriteIsStuck) {
    ProjectFilesStage stage;
    ASSERT_TRUE(stage.files->recoveryFolder.createDirectory());
    const std::string fifo =
        stage.files->recoveryFolder.getChildFile(kRecoveryProjectName).getFullPathName().toStdString() + ".tmp";
    ASSERT_TRUE(test::makeFifo(fifo));
    stage.view.host->quitBegins();
    const auto quitEnds = stage.view.host->quitEnds();
    stage.files->autosaveNow();
    stage.files.reset();
    EXPECT_GE(std::chrono::steady_clock::now(), quitEnds);
    EXPECT_LT(std::chrono::steady_clock::now(), quitEnds + 5s) << "a loaded machine's delay at most";
    const std::vector<WorkKeeping::Trouble> failing = stage.view.hooks.keeping.failing();
    ASSERT_EQ(failing.size(), 1u);
    EXPECT_EQ(failing[0].reason, "the write did not finish within 9 s");
    const juce::File state = stage.folder("Recovery").getChildFile(kRecoveryStateName);
    EXPECT_TRUE(test::drainUntil(fifo, [&] { return state.existsAsFile(); })) << "the writer left behind never wrote";
}

}  // namespace
}  // namespace lr8::gui
