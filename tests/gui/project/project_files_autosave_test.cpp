#include <gtest/gtest.h>

#include "files/project/project_json.h"
#include "gui/project/recovery_files.h"
#include "gui/support/project_files_stage.h"
#include "json/value.h"

namespace lr8::gui {
namespace {

juce::String stateText(const juce::File& recovery) { return recovery.getChildFile(kRecoveryStateName).loadFileAsString(); }

TEST(ProjectFilesAutosave, ATickWritesTheChangedWorkAndAnIdleTickWritesNothing) {
    ProjectFilesStage stage;
    ProjectFiles& files = *stage.files;
    const juce::File recovery = files.recoveryFolder;
    const juce::File work = recovery.getChildFile(kRecoveryProjectName);

    files.timerCallback();
    EXPECT_TRUE(work.existsAsFile()) << "the first tick writes the work once";
    ASSERT_TRUE(work.deleteFile());
    files.timerCallback();
    EXPECT_FALSE(work.exists()) << "nothing changed: nothing written";

    stage.setTempo(121);
    files.timerCallback();
    ASSERT_TRUE(work.existsAsFile());
    EXPECT_EQ(work.loadFileAsString().toStdString(), files.snapshotProject());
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

    files::ProjectDocument defaults, document;
    const std::string text = files.recoveryFolder.getChildFile(kRecoveryProjectName).loadFileAsString().toStdString();
    ASSERT_TRUE(files::readProjectText(text, defaults, document).ok);
    EXPECT_EQ(document.music.tempo, 121);
    EXPECT_TRUE(stateText(files.recoveryFolder).contains("lr8_selftest_project.lyrane"));
    EXPECT_TRUE(files.isModified()) << "an autosave is not a save";
}

TEST(ProjectFilesAutosave, ARestartRestoresTheWorkAndTheTitle) {
    struct Case {
        const char* name;
        bool keepState;
        const char* title;
    };
    const Case cases[] = {{"with state", true, "Lyrane 8 - song *"}, {"state missing", false, "Lyrane 8 - Untitled *"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectFilesStage first;
        const juce::File song = first.folder("song.lyrane");
        first.setTempo(133);
        ASSERT_TRUE(first.files->saveProject(song));
        first.setTempo(121);
        first.files->autosaveNow();
        if (!c.keepState) first.files->recoveryFolder.getChildFile(kRecoveryStateName).deleteFile();

        ProjectFilesStage second(first.files->recoveryFolder);
        second.files->restoreLastWork();
        EXPECT_EQ(second.tempo(), 121);
        EXPECT_EQ(second.title, c.title);
        EXPECT_EQ(second.files->currentFile, c.keepState ? song : juce::File());
    }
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
    }
}

}  // namespace
}  // namespace lr8::gui
