#include <gtest/gtest.h>

#include <filesystem>

#include "files/project/project_file.h"
#include "files/project/project_json.h"
#include "gui/project/recent_projects.h"
#include "gui/project/keeping/recovery_files.h"
#include "gui/support/project_files_stage.h"
#include "session/runtime/runtime_host.h"

// The recovery copy is the autosave's: written over with whatever work the
// page shows next. Opened by hand, its work belongs to no file, so what a
// Save writes outlives the next autosave; a Save onto it is refused; and it
// is never offered as a recent project.
namespace lr8::gui {
namespace {

struct RecoveryCopyOpened : testing::Test {
    // The recovery copy holding the work at 130, and the page moved on to 100.
    void SetUp() override {
        stage.setTempo(130);
        stage.files->autosaveNow();
        ASSERT_EQ(stage.files->keepRecoveryNow(), std::nullopt);
        ASSERT_EQ(savedTempo(copy), 130);
        stage.setTempo(100);
    }

    ProjectFilesStage stage;
    const juce::File copy = stage.folder("Recovery").getChildFile(kRecoveryProjectName);
    const juce::File kept = stage.folder("kept.lyrane");
};

// The row: the copy opened, Ctrl+S, New, tempo 110, the autosave. The Save
// used to write the copy itself ("Lyrane 8 - current"), and the autosave
// then wrote 110 over it.
TEST_F(RecoveryCopyOpened, ItsWorkBelongsToNoFileAndWhatASaveWroteOutlivesTheAutosave) {
    ASSERT_TRUE(stage.files->openProject(copy, false));
    EXPECT_EQ(stage.tempo(), 130);
    EXPECT_EQ(stage.title, "Lyrane 8 - Untitled *");
    EXPECT_FALSE(stage.files->loadRecentProjects().contains(copy.getFullPathName()));

    stage.scriptChooser(kept);
    stage.files->save();
    ASSERT_TRUE(stage.written());
    EXPECT_EQ(stage.asked.title, "Save the project as") << "the Save asked no name";
    EXPECT_EQ(stage.title, "Lyrane 8 - kept");
    EXPECT_EQ(savedTempo(kept), 130);

    stage.files->newProject();
    stage.setTempo(110);
    stage.files->autosaveNow();
    ASSERT_EQ(stage.files->keepRecoveryNow(), std::nullopt);
    EXPECT_EQ(savedTempo(copy), 110);
    EXPECT_EQ(savedTempo(kept), 130) << "the autosave wrote over what the Save wrote";
    EXPECT_EQ(stage.files->loadRecentProjects(), juce::StringArray(kept.getFullPathName()));
}

// A Save As onto the copy, by its path or through a link, is refused and said;
// the project stays what it was. A copy an older version listed as recent is
// not offered.
TEST_F(RecoveryCopyOpened, ASaveOntoItIsRefusedAndItIsNoRecentProject) {
    // The recovery folder reached through a link to it.
    std::filesystem::create_directory_symlink(stage.folder("Recovery").getFullPathName().toStdString(),
                                              stage.folder("link").getFullPathName().toStdString());
    const juce::File linked = stage.folder("link").getChildFile(kRecoveryProjectName);
    for (const juce::File& target : {copy, linked}) {
        SCOPED_TRACE(target.getFullPathName().toStdString());
        stage.scriptChooser(target);
        stage.files->saveAs();
        ASSERT_TRUE(stage.written());
        EXPECT_TRUE(stage.files->status.startsWith("could not write " + target.getFullPathName() +
                                                   ": it is the recovery copy, which the autosave writes over"))
            << stage.files->status;
        EXPECT_EQ(stage.title, "Lyrane 8 - Untitled *");
        EXPECT_EQ(savedTempo(copy), 130);
    }
    storeRecentProject(*stage.view.host->storage, copy.getFullPathName());
    storeRecentProject(*stage.view.host->storage, kept.getFullPathName());
    EXPECT_EQ(stage.files->loadRecentProjects(), juce::StringArray(kept.getFullPathName()));
}

}  // namespace
}  // namespace lr8::gui
