#include "gui/project/keeping/recovery_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "files/project/project_file.h"
#include "gui/project/file_writes.h"
#include "gui/project/keeping/recovery_files.h"
#include "gui/support/message_loop.h"
#include "gui/support/project_files_stage.h"
#include "model/storage/durable_file.h"
#include "session/runtime/file_action_writer.h"
#include "support/fifo.h"
#include "support/held_disk.h"
#include "support/temp_folder.h"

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

// Each recovery file is written only when what it holds changes: the copy
// for a new text, a new project file (which it names in the same write as
// the work) or a forced write, "state.json" for a new project file,
// as far as the writer knows what the disk holds, including at a start over
// files an earlier run left. A file whose write failed is written again by
// the next snapshot, alone; a note refused is no failure of the work.
TEST(RecoveryWriter, EachFileIsWrittenOnlyWhenWhatItHoldsChanges) {
    lr8::test::TempFolder temp;
    const juce::File folder(juce::String(temp.path().string()));
    std::vector<std::string> written;  // on the writer's thread, read after each keepNow
    juce::String refused;              // the file the disk refuses
    const RecoveryWriter::Write write = [&](const juce::File& file, const std::string& bytes, juce::String& why) {
        if (file.getFileName() == refused) {
            why = "No space left on device";
            return false;
        }
        written.push_back(file.getFileName().toStdString());
        return replaceFileWithBytes(file, bytes, why);
    };
    enum class How { Handed, Forced, Restored, CopyRefused, NoteRefused };
    struct Step {
        const char* what;
        How how;
        const char* text;  // a project text: a JSON object, as the copy counts it
        const char* project;
        std::vector<std::string> files;
    };
    const std::string copy = kRecoveryProjectName, state = kRecoveryStateName;
    const std::vector<std::vector<Step>> runs = {
        {
            {"restored where the folder holds no copy", How::Restored, R"({"work":"A"})", "", {}},
            {"nothing changed: no copy, no note", How::Handed, R"({"work":"A"})", "", {}},
            {"a change refused", How::CopyRefused, R"({"work":"B"})", "", {}},
            {"taken back: kept nowhere, so written; no note is untitled", How::Handed, R"({"work":"A"})", "", {copy}},
            {"titled: the copy names its project", How::Handed, R"({"work":"A"})", "/p/a.lyrane", {copy, state}},
        },
        {
            {"the first write", How::Handed, R"({"work":"A"})", "/p/a.lyrane", {copy, state}},
            {"a change of the work", How::Handed, R"({"work":"B"})", "/p/a.lyrane", {copy}},
            {"nothing changed", How::Handed, R"({"work":"B"})", "/p/a.lyrane", {}},
            {"Save As", How::Handed, R"({"work":"B"})", "/p/c.lyrane", {copy, state}},
            {"forced", How::Forced, R"({"work":"B"})", "/p/c.lyrane", {copy}},
            {"the note refused", How::NoteRefused, R"({"work":"C"})", "", {copy}},
            {"the note again", How::Handed, R"({"work":"C"})", "", {state}},
        },
        {
            {"restored at the next start", How::Restored, R"({"work":"C"})", "", {}},
            {"an untitled note on the disk is written again", How::Handed, R"({"work":"D"})", "", {copy, state}},
            {"and once written, known", How::Handed, R"({"work":"E"})", "", {copy}},
        },
        {
            {"restored where the note names a file", How::Restored, R"({"work":"E"})", "/p/e.lyrane", {}},
            {"the first change", How::Handed, R"({"work":"F"})", "/p/e.lyrane", {copy}},
        },
    };
    juce::String copyHolds;
    std::string copyNames;
    for (std::size_t run = 0; run < runs.size(); ++run) {
        if (run == 3) {
            ASSERT_TRUE(folder.getChildFile(state).replaceWithText(recoveryStateText("/p/e.lyrane")));
        }
        RecoveryWriter writer(folder, nullptr, write);
        for (const Step& step : runs[run]) {
            SCOPED_TRACE(step.what);
            written.clear();
            refused = step.how == How::CopyRefused ? copy : step.how == How::NoteRefused ? state : std::string();
            auto snapshot = RecoveryWriter::Snapshot::ofText(std::make_shared<const std::string>(step.text));
            snapshot.projectPath = step.project;
            snapshot.force = step.how == How::Forced;
            snapshot.onDisk = step.how == How::Restored;
            writer.hand(std::move(snapshot));
            const std::optional<std::string> trouble = writer.keepNow(10s);
            const std::vector<RecoveryWriter::Outcome> outcomes = writer.takeOutcomes();
            ASSERT_FALSE(outcomes.empty());
            if (step.how == How::CopyRefused) {
                EXPECT_EQ(trouble, "No space left on device");
                EXPECT_EQ(outcomes.back().file.getFileName(), refused) << "the file not written is named";
            } else {
                // A note not written leaves the work kept: the copy names its project itself.
                EXPECT_EQ(trouble, std::nullopt);
                EXPECT_NE(outcomes.back().kind, RecoveryWriter::Outcome::Kind::Failed);
            }
            EXPECT_EQ(written, step.files);
            if (std::find(step.files.begin(), step.files.end(), copy) != step.files.end()) {
                copyHolds = step.text;
                copyNames = step.project;
            }
            const RecoveryCopy read = readRecoveryCopy(folder.getChildFile(copy));
            EXPECT_EQ(read.text, copyHolds.toStdString());
            if (read.read) {
                EXPECT_EQ(read.project, (model::ProjectOfWork{copyNames, false}));
            }
        }
        EXPECT_TRUE(writer.stop(10s));
    }
    EXPECT_EQ(recoveryStateFile(folder), "/p/e.lyrane");
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, "*.tmp").size(), 0) << "a temporary left";
}

// A snapshot counted below the copy the writer put in place, or found in
// place at the start, is older work: neither file is written, forced or
// not, and its outcome says so; a later count is written again.
TEST(RecoveryWriter, OlderWorkIsNeverWrittenOverANewerCopy) {
    lr8::test::TempFolder temp;
    const juce::File folder(juce::String(temp.path().string()));
    struct Step {
        const char* what;
        std::uint64_t count;
        const char* text;
        const char* project;
        bool force, onDisk;
        RecoveryWriter::Outcome::Kind kind;
        const char* copyHolds;
        std::uint64_t copyCounts;
    };
    using Kind = RecoveryWriter::Outcome::Kind;
    const Step steps[] = {
        {"found in place at the start", 5, R"({"work":"A"})", "", false, true, Kind::Same, "", 0},
        {"older than what was found", 4, R"({"work":"B"})", "", true, false, Kind::Older, "", 0},
        {"newer work", 9, R"({"work":"C"})", "/p/a.lyrane", false, false, Kind::Written, R"({"work":"C"})", 9},
        {"a save's capture, ended late", 6, R"({"work":"D"})", "/p/b.lyrane", true, false, Kind::Older,
         R"({"work":"C"})", 9},
        {"as new, the same text", 9, R"({"work":"C"})", "/p/a.lyrane", false, false, Kind::Same, R"({"work":"C"})", 9},
        {"newer again", 10, R"({"work":"D"})", "/p/a.lyrane", true, false, Kind::Written, R"({"work":"D"})", 10},
    };
    RecoveryWriter writer(folder, nullptr);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        auto snapshot = RecoveryWriter::Snapshot::ofText(std::make_shared<const std::string>(step.text));
        snapshot.count = step.count;
        snapshot.projectPath = step.project;
        snapshot.force = step.force;
        snapshot.onDisk = step.onDisk;
        writer.hand(std::move(snapshot));
        EXPECT_EQ(writer.keepNow(10s), std::nullopt);
        const std::vector<RecoveryWriter::Outcome> outcomes = writer.takeOutcomes();
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].kind, step.kind);
        const RecoveryCopy copy = readRecoveryCopy(writer.copyFile());
        EXPECT_EQ(copy.text, step.copyHolds);
        EXPECT_EQ(copy.count, step.copyCounts);
    }
    EXPECT_EQ(recoveryStateFile(folder), "/p/a.lyrane") << "the older snapshot's project file is not named";
    EXPECT_TRUE(writer.stop(10s));
}

// "current.lyrane" opened as the project and saved while the autosave
// writes it: the copy's write is held inside (its temporary written whole,
// the flush not yet answered) when the Save's write comes to the same file on
// the file actions' thread. It waits for the copy's turn rather than write
// over the copy's temporary, so each says truly what it put in place: the
// copy written, then the project over it, and no temporary left.
TEST(RecoveryWriter, ASaveOfTheCopyOpenedAsTheProjectWaitsForTheCopysWrite) {
    const lr8::test::TempFolder temp;
    const juce::File folder(juce::String(temp.path().string()));
    const juce::File copy = folder.getChildFile(kRecoveryProjectName);
    const std::string copyPath = copy.getFullPathName().toStdString();
    lr8::test::HeldDisk<int> disk;
    RecoveryWriter writer(folder, nullptr, [&](const juce::File& file, const std::string& bytes, juce::String& why) {
        std::string reason;
        const bool written = model::replaceFileThrough(
            file.getFullPathName().toStdString(),
            [&](const std::string& temporary) {
                if (!model::writeFileDurably(temporary, bytes)) return false;
                (void)disk.write(1)();
                return true;
            },
            &reason);
        why = juce::String(reason);
        return written;
    });
    auto snapshot = RecoveryWriter::Snapshot::ofText(std::make_shared<const std::string>(R"({"work":"autosaved"})"));
    snapshot.count = 1;
    snapshot.projectPath = copy.getFullPathName();
    writer.hand(std::move(snapshot));
    ASSERT_TRUE(disk.cameToTheGate(1));

    const std::string project = R"({"work":"saved"})";
    app::FileActionWriter actions(nullptr);
    actions.hand(copyPath, [&]() -> std::optional<std::string> {
        juce::String why;
        if (replaceFileWithBytes(copy, project, why)) return std::nullopt;
        return why.toStdString();
    });
    // In line for the copy's turn (or, were there none, written already).
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (model::WriteTurn::writersOf(copyPath) < 2 && !actions.unwritten().empty() &&
           std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(1ms);
    disk.openTheGate();

    EXPECT_EQ(writer.keepNow(1min), std::nullopt);
    const std::vector<RecoveryWriter::Outcome> copied = writer.takeOutcomes();
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied[0].kind, RecoveryWriter::Outcome::Kind::Written) << copied[0].reason;
    ASSERT_TRUE(actions.stop(1min));
    const std::vector<app::FileActionWriter::Outcome> saved = actions.takeOutcomes();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].trouble, std::nullopt);
    EXPECT_EQ(copy.loadFileAsString().toStdString(), project) << "the Save came last";
    EXPECT_FALSE(juce::File(juce::String(copyPath + ".tmp")).exists()) << "a temporary left";
}

// The recovery copy's own members go before the project's, in the same
// write: read back, the project is as it was written, whatever the path
// holds; a copy of an older version counts none or names none, and a
// project file is read as it is.
TEST(RecoveryFiles, ACopyNamesItsProjectAndCountAndReadsBackAsTheProject) {
    const std::string path = "/songs/\"odd\" {name}, \\ and\na line.lyrane";
    for (const std::string& project : {std::string("{}"), std::string(R"({"format":"lyrane8-project","v":1})")}) {
        for (const model::ProjectOfWork& of :
             {model::ProjectOfWork{path, true}, model::ProjectOfWork{path, false}, model::ProjectOfWork{}}) {
            SCOPED_TRACE(project + " of " + of.file);
            const RecoveryCopy read = recoveryCopyOfText(countedRecoveryText(project, 42, of));
            EXPECT_EQ(read.text, project);
            EXPECT_EQ(read.count, 42u);
            EXPECT_EQ(read.project, of);
        }
    }
    struct Older {
        const char* text;
        std::uint64_t count;
    };
    for (const Older& older : {Older{R"({"lyrane8.workCount":"7","v":1})", 7}, Older{R"({"v":1})", 0},
                               Older{R"({"lyrane8.project":{"file":"/a.lyrane","saved":true},"v":1})", 0}}) {
        SCOPED_TRACE(older.text);
        const RecoveryCopy read = recoveryCopyOfText(older.text);
        EXPECT_EQ(read.count, older.count);
        EXPECT_EQ(read.project, std::nullopt);
    }
}

}  // namespace
}  // namespace lr8::gui
