#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "files/project/project_file.h"
#include "files/project/project_json.h"
#include "gui/project/keeping/recovery_files.h"
#include "gui/project/keeping/unfinished_writes.h"
#include "gui/support/message_loop.h"
#include "gui/support/project_files_stage.h"
#include "json/value.h"
#include "support/fifo.h"
#include "support/peak_memory.h"

namespace lr8::gui {
namespace {

juce::String stateText(const juce::File& recovery) {
    return recovery.getChildFile(kRecoveryStateName).loadFileAsString();
}

// The copy as a version that wrote neither a count nor a project wrote it.
// The copy as an older version wrote it: no count, no project. Nor did that
// version note its saves with what they wrote, so the note of the run's
// writes goes too: this version's notes would say the saves counted later.
void asAnOlderVersionWroteIt(const juce::File& copy) {
    ASSERT_TRUE(copy.replaceWithText(juce::String::fromUTF8(readRecoveryCopy(copy).text.c_str())));
    copy.getSiblingFile(BegunWrites::kNoteName).deleteFile();
}

TEST(ProjectFilesAutosave, ATickWritesTheChangedWorkAndAnIdleTickWritesNothing) {
    ProjectFilesStage stage;
    ProjectFiles& files = *stage.files;
    const juce::File recovery = files.recoveryFolder;
    const juce::File work = recovery.getChildFile(kRecoveryProjectName);

    files.timerCallback();
    EXPECT_EQ(files.keepRecoveryNow(), std::nullopt);
    EXPECT_TRUE(work.existsAsFile()) << "the first tick writes the work once";
    ASSERT_TRUE(work.deleteFile());
    files.timerCallback();
    EXPECT_EQ(files.keepRecoveryNow(), std::nullopt);
    EXPECT_FALSE(work.exists()) << "nothing changed: nothing written";

    stage.setTempo(121);
    files.timerCallback();
    EXPECT_EQ(files.keepRecoveryNow(), std::nullopt);
    ASSERT_TRUE(work.existsAsFile());
    EXPECT_EQ(readRecoveryCopy(work).text, files.snapshotProject());
    json::Value state;
    ASSERT_TRUE(json::parseJson(stateText(recovery).toStdString(), state));
    ASSERT_EQ(state.members.size(), 2u);
    EXPECT_EQ(state.members[0].key, "file");
    EXPECT_EQ(state.members[0].value.text, "") << "untitled";
    EXPECT_EQ(state.members[1].key, "written");
    EXPECT_TRUE(juce::String(state.members[1].value.text).containsChar('T'));
    EXPECT_FALSE(stateText(recovery).containsChar(' '));

    files.busy = true;
    stage.setTempo(122);
    files.timerCallback();
    files.keepRecoveryNow();
    EXPECT_EQ(work.loadFileAsString().toStdString().find("122"), std::string::npos) << "busy: the tick waits";
}

TEST(ProjectFilesAutosave, TheForcedAutosaveKeepsTheModifiedMarkAndNamesTheFile) {
    ProjectFilesStage stage;
    ProjectFiles& files = *stage.files;
    const juce::File song = stage.folder("lr8_selftest_project.lyrane");
    stage.setTempo(133);
    ASSERT_TRUE(files.saveProject(song));
    stage.setTempo(121);
    files.autosaveNow();
    EXPECT_EQ(files.keepRecoveryNow(), std::nullopt);

    files::ProjectDocument defaults, document;
    const std::string text = files.recoveryFolder.getChildFile(kRecoveryProjectName).loadFileAsString().toStdString();
    ASSERT_TRUE(files::readProjectText(text, defaults, document).ok);
    EXPECT_EQ(document.music.tempo, 121);
    EXPECT_TRUE(stateText(files.recoveryFolder).contains("lr8_selftest_project.lyrane"));
    EXPECT_TRUE(files.isModified()) << "an autosave is not a save";
}

// Save at 125 held on the disk (a FIFO where its temporary goes), the tempo
// 135 meanwhile and autosaved: when the save ends, the file holds 125, the
// recovery copy keeps 135 at its newer count and the title keeps its mark,
// the work on the page not being in the file. (The save's end used to write
// its older work over the copy and clear the mark.)
TEST(ProjectFilesAutosave, ASaveThatEndsLateLeavesTheNewerWorkInTheCopyAndTheTitleMarked) {
    ProjectFilesStage stage;
    ProjectFiles& files = *stage.files;
    const juce::File song = stage.folder("song.lyrane");
    const juce::File copy = files.recoveryFolder.getChildFile(kRecoveryProjectName);
    const auto tempoOf = [](const std::string& text) {
        files::ProjectDocument defaults, document;
        return files::readProjectText(text, defaults, document).ok ? document.music.tempo : -1;
    };
    ASSERT_TRUE(files.saveProject(song));
    const std::string fifo = song.getFullPathName().toStdString() + ".tmp";
    ASSERT_TRUE(test::makeFifo(fifo));
    stage.setTempo(125);
    files.saveProjectSoon(song);
    stage.setTempo(135);
    files.timerCallback();
    ASSERT_EQ(files.keepRecoveryNow(), std::nullopt);
    const RecoveryCopy newer = readRecoveryCopy(copy);
    ASSERT_EQ(tempoOf(newer.text), 135);

    ASSERT_TRUE(test::drainUntil(fifo, [&] { return !juce::File(fifo).exists(); })) << "the save never ended";
    ASSERT_TRUE(stage.written());
    EXPECT_EQ(files.status, "saved song.lyrane");
    ASSERT_EQ(files.keepRecoveryNow(), std::nullopt);
    EXPECT_EQ(tempoOf(files.baselineText), 125) << "the file's work";  // the file itself is the FIFO now
    const RecoveryCopy after = readRecoveryCopy(copy);
    EXPECT_EQ(tempoOf(after.text), 135) << "older work went over the copy";
    EXPECT_GE(after.count, newer.count);
    EXPECT_EQ(stage.title, "Lyrane 8 - song *");
    EXPECT_TRUE(files.isModified());
}

// The copy names the project it belongs to; "state.json" names it only for
// a copy of an older version, which names none.
TEST(ProjectFilesAutosave, ARestartRestoresTheWorkAndTheTitle) {
    struct Case {
        const char* name;
        bool olderCopy;
        bool keepState;
        const char* title;
    };
    const Case cases[] = {{"the copy names it", false, true, "Lyrane 8 - song *"},
                          {"the copy names it, state missing", false, false, "Lyrane 8 - song *"},
                          {"an older version's copy, with state", true, true, "Lyrane 8 - song *"},
                          {"an older version's copy, state missing", true, false, "Lyrane 8 - Untitled *"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFilesStage first;
        const juce::File song = first.folder("song.lyrane");
        first.setTempo(133);
        ASSERT_TRUE(first.files->saveProject(song));
        first.setTempo(121);
        first.files->autosaveNow();
        ASSERT_EQ(first.files->keepRecoveryNow(), std::nullopt);
        if (c.olderCopy) asAnOlderVersionWroteIt(first.files->recoveryFolder.getChildFile(kRecoveryProjectName));
        if (!c.keepState) first.files->recoveryFolder.getChildFile(kRecoveryStateName).deleteFile();

        ProjectFilesStage second(first.files->recoveryFolder);
        second.files->restoreLastWork();
        EXPECT_EQ(second.tempo(), 121);
        EXPECT_EQ(second.title, c.title);
        EXPECT_EQ(second.files->currentFile, c.keepState || !c.olderCopy ? song : juce::File());
    }
}

// Work saved with the step cursor moved on (as four step-recorded keys leave
// it), then restored at the next start, which starts the editor over at
// step 1: the title has no mark, the work being its file's; a change after
// it still marks it. (The start used to count the cursor's move as a change.)
TEST(ProjectFilesAutosave, ASavedProjectRestoredShowsNoMarkWhereverTheStepCursorStood) {
    ProjectFilesStage first;
    const juce::File song = first.folder("x.lyrane");
    first.view.act([](app::Lyrane& model) {
        model.editingSeq = 3;
        model.selectedStep = 5;
        model.setPatternSelection(2, 4);
    });
    ASSERT_TRUE(first.files->saveProject(song));
    ASSERT_EQ(first.files->keepRecoveryNow(), std::nullopt);
    first.files.reset();

    ProjectFilesStage second(first.folder("Recovery"));
    second.files->restoreLastWork();
    EXPECT_EQ(second.view.read([](app::Lyrane& model) { return model.selectedStep; }), 1) << "a load starts over";
    EXPECT_EQ(second.title, "Lyrane 8 - x");
    EXPECT_FALSE(second.files->isModified());
    second.setTempo(121);
    second.files->updateWindowTitle();
    EXPECT_EQ(second.title, "Lyrane 8 - x *");
}

TEST(ProjectFilesAutosave, WithoutReadableRecoveredWorkNothingIsRestored) {
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        const char* status;
    };
    const Case cases[] = {
        // state.json is not read without current.lyrane.
        {"no work", kRecoveryStateName, "{\"file\":\"/etc/passwd\"}", ""},
        {"broken work", kRecoveryProjectName, "{broken", "The last work could not be restored: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFilesStage stage;
        stage.files->recoveryFolder.createDirectory();
        stage.files->recoveryFolder.getChildFile(c.file).replaceWithText(c.text);
        const double before = stage.tempo();
        stage.files->restoreLastWork();
        EXPECT_EQ(stage.tempo(), before);
        EXPECT_EQ(stage.files->currentFile, juce::File());
        EXPECT_EQ(stage.title, "Lyrane 8 - Untitled");
        EXPECT_TRUE(stage.files->status.startsWith(c.status)) << stage.files->status;
        // The bytes not read are kept before the autosave writes the copy anew.
        const juce::File aside = stage.files->recoveryFolder.getChildFile(juce::String(c.file) + ".unreadable");
        EXPECT_EQ(aside.existsAsFile(), juce::String(c.file) == kRecoveryProjectName);
        if (aside.existsAsFile()) {
            EXPECT_EQ(aside.loadFileAsString(), c.text);
            EXPECT_TRUE(stage.files->status.contains("it is kept as " + aside.getFullPathName()))
                << stage.files->status;
        }
    }
}

// An autosave that cannot be written is no longer silent: the page hears
// where and why, and hears again once a tick writes it. The writer's outcome
// reaches the message thread as a message of its own, without a wait.
TEST(ProjectFilesAutosave, AnAutosaveThatFailsSaysWhereAndWhyAndSaysWhenItWorksAgain) {
    ProjectFilesStage probe;
    const juce::File blocker = probe.folder("later-a-folder");
    ASSERT_TRUE(blocker.replaceWithText("a file where the recovery folder's parent should be"));
    ProjectFilesStage stage(blocker.getChildFile("s.recovery"));
    WorkKeeping& keeping = stage.view.hooks.keeping;
    stage.setTempo(121);
    stage.files->timerCallback();
    ASSERT_TRUE(runMessageLoopUntil([&] { return !keeping.failing().empty(); })) << "no outcome came";
    EXPECT_EQ(stage.title, "Lyrane 8 - Untitled *") << "the failed write's outcome still judges the title";
    const std::vector<WorkKeeping::Trouble> failing = keeping.failing();
    ASSERT_EQ(failing.size(), 1u);
    EXPECT_EQ(failing[0].place, WorkKeeping::Place::Recovery);
    EXPECT_EQ(juce::String(failing[0].path),
              blocker.getChildFile("s.recovery").getChildFile(kRecoveryProjectName).getFullPathName());
    EXPECT_EQ(failing[0].reason, "Not a directory");

    ASSERT_TRUE(blocker.deleteFile());
    stage.files->timerCallback();
    ASSERT_TRUE(runMessageLoopUntil([&] { return keeping.failing().empty(); })) << "no outcome came";
    const std::vector<WorkKeeping::News> news = keeping.takeNews();
    ASSERT_EQ(news.size(), 2u);
    EXPECT_EQ(news[1].kind, WorkKeeping::News::Kind::Recovered);
    EXPECT_TRUE(blocker.getChildFile("s.recovery").getChildFile(kRecoveryProjectName).existsAsFile());
}

// A write of the copy fails once (a folder where its temporary goes), the
// disk mends and the change is taken back: the copy on the disk holds the
// work again, so the failure is cleared though nothing is written, and the
// page's notice comes down with it.
TEST(ProjectFilesAutosave, AFailureIsClearedWhenTheCopyOnTheDiskHoldsTheWork) {
    ProjectFilesStage stage;
    ProjectFiles& files = *stage.files;
    WorkKeeping& keeping = stage.view.hooks.keeping;
    const juce::File copy = files.recoveryFolder.getChildFile(kRecoveryProjectName);
    stage.setTempo(120);
    files.timerCallback();
    ASSERT_EQ(files.keepRecoveryNow(), std::nullopt);
    const juce::String held = copy.loadFileAsString();

    const juce::File folderInTheWay = copy.getSiblingFile(copy.getFileName() + ".tmp");
    ASSERT_TRUE(folderInTheWay.createDirectory());
    ASSERT_TRUE(folderInTheWay.getChildFile("something").replaceWithText("keeps the folder"));
    stage.setTempo(121);
    files.timerCallback();
    ASSERT_TRUE(runMessageLoopUntil([&] { return !keeping.failing().empty(); })) << "no outcome came";
    EXPECT_EQ(keeping.failing()[0].reason, "Is a directory");

    ASSERT_TRUE(folderInTheWay.deleteRecursively());
    stage.setTempo(120);
    files.timerCallback();
    EXPECT_TRUE(runMessageLoopUntil([&] { return keeping.failing().empty(); })) << "the failure stays";
    const std::vector<WorkKeeping::News> news = keeping.takeNews();
    ASSERT_FALSE(news.empty());
    EXPECT_EQ(news.back().kind, WorkKeeping::News::Kind::Recovered);
    EXPECT_EQ(copy.loadFileAsString(), held) << "the copy held the work";
}

// A change of the work replaces the copy alone: "state.json" is written again
// only when the project file it names changes, since on a slow disk every
// file is a flush and a rename more.
TEST(ProjectFilesAutosave, AChangeOfTheWorkRewritesTheCopyAlone) {
    const auto fileNumber = [](const juce::File& file) {
        struct stat status {};
        return ::stat(file.getFullPathName().toRawUTF8(), &status) == 0 ? status.st_ino : ino_t{0};
    };
    ProjectFilesStage stage;
    ProjectFiles& files = *stage.files;
    const juce::File copy = files.recoveryFolder.getChildFile(kRecoveryProjectName);
    const juce::File state = files.recoveryFolder.getChildFile(kRecoveryStateName);
    ASSERT_TRUE(files.saveProject(stage.folder("song.lyrane")));
    ASSERT_EQ(files.keepRecoveryNow(), std::nullopt);
    ASSERT_TRUE(stateText(files.recoveryFolder).contains("song.lyrane"));
    const ino_t stateBefore = fileNumber(state);
    const ino_t copyBefore = fileNumber(copy);

    stage.setTempo(121);
    files.timerCallback();
    ASSERT_EQ(files.keepRecoveryNow(), std::nullopt);
    EXPECT_NE(fileNumber(copy), copyBefore) << "the copy was not replaced";
    EXPECT_EQ(readRecoveryCopy(copy).text, files.snapshotProject());
    EXPECT_EQ(fileNumber(state), stateBefore) << "state.json was written again unchanged";

    ASSERT_TRUE(files.saveProject(stage.folder("other.lyrane")));
    ASSERT_EQ(files.keepRecoveryNow(), std::nullopt);
    EXPECT_TRUE(stateText(files.recoveryFolder).contains("other.lyrane")) << "a new project file is named";
}

// "state.json" holds a path and a time: one larger than its bound is not
// read, and the work restored from a copy of an older version stays
// untitled as with a broken one.
TEST(ProjectFilesAutosave, AStateFileOverItsBoundIsNotRead) {
    ProjectFilesStage first;
    const juce::File song = first.folder("song.lyrane");
    ASSERT_TRUE(first.files->saveProject(song));
    first.setTempo(121);
    first.files->autosaveNow();
    ASSERT_EQ(first.files->keepRecoveryNow(), std::nullopt);
    asAnOlderVersionWroteIt(first.files->recoveryFolder.getChildFile(kRecoveryProjectName));
    const juce::File state = first.files->recoveryFolder.getChildFile(kRecoveryStateName);
    const juce::String named = state.loadFileAsString();
    ASSERT_TRUE(named.contains("song.lyrane"));
    // Still JSON naming the song, padded with blanks past the bound.
    ASSERT_TRUE(state.replaceWithText(named + juce::String::repeatedString(" ", int(kMaxRecoveryStateBytes))));

    ProjectFilesStage second(first.files->recoveryFolder);
    second.files->restoreLastWork();
    EXPECT_EQ(second.tempo(), 121) << "the work comes back";
    EXPECT_EQ(second.files->currentFile, juce::File()) << "the oversized state was read";
}

// The project the state names is read within the project bound: a huge file
// there is not read into memory (the work then counts as changed).
TEST(ProjectFilesAutosave, TheNamedProjectIsNotReadPastItsBound) {
    ProjectFilesStage first;
    const juce::File song = first.folder("song.lyrane");
    ASSERT_TRUE(first.files->saveProject(song));
    first.files->autosaveNow();
    ASSERT_EQ(first.files->keepRecoveryNow(), std::nullopt);
    ASSERT_TRUE(song.replaceWithText(""));
    std::filesystem::resize_file(song.getFullPathName().toStdString(), files::kMaxProjectFileBytes + 1);

    ProjectFilesStage second(first.files->recoveryFolder);
    const test::PeakMemory peak;
    second.files->restoreLastWork();
    EXPECT_LT(peak.grownMb(), 64) << "the named file was read whole";
    EXPECT_EQ(second.files->currentFile, song);
    EXPECT_EQ(second.title, "Lyrane 8 - song *");
}

}  // namespace
}  // namespace lr8::gui
