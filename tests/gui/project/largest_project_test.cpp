#include <gtest/gtest.h>

#include <string>

#include "files/project/project_file.h"
#include "gui/project/recovery_files.h"
#include "gui/support/project_files_stage.h"
#include "json/value.h"
#include "support/largest_project.h"

namespace lr8::gui {
namespace {

// The music a project text holds: what must come back whole (opening moves
// the editing position to pattern 1, as every applied project does). Cut out
// of the text, which the writer lays out the same way every time.
std::string musicOf(const std::string& projectText) {
    const std::size_t from = projectText.find("\"music\":");
    const std::size_t to = projectText.rfind(",\"editor\":");
    if (from == std::string::npos || to == std::string::npos || to < from) return {};
    return projectText.substr(from, to - from);
}

// A project with every list a pattern holds at its limit, made through the
// session, its worked patterns copied until it passes 16 MB: saved as a file
// and autosaved, it opens again from both, every pattern whole.
TEST(LargestProject, WhatIsSavedAndAutosavedOpensAgainWhole) {
    ProjectFilesStage first;
    first.view.act([](app::Lyrane& model) {
        test::fillPatternsToTheirLimits(model);
        test::copyFullPatterns(model, 112);
    });
    const juce::File song = first.folder("song.lyrane");
    ASSERT_TRUE(first.files->saveProject(song)) << first.files->status;
    const std::string saved = song.loadFileAsString().toStdString();
    EXPECT_GT(saved.size(), 16u * 1024u * 1024u);
    first.files->autosaveNow();
    const juce::File work = first.files->recoveryFolder.getChildFile(kRecoveryProjectName);
    const std::string autosaved = work.loadFileAsString().toStdString();
    ASSERT_EQ(musicOf(autosaved), musicOf(saved));

    ProjectFilesStage opened;
    ASSERT_TRUE(opened.files->openProject(song, false)) << opened.files->status;
    EXPECT_EQ(musicOf(opened.files->baselineText), musicOf(saved)) << "the work as opened";

    ProjectFilesStage restored(first.files->recoveryFolder);
    restored.files->restoreLastWork();
    EXPECT_EQ(restored.files->status, "") << "the last work was restored";
    EXPECT_EQ(musicOf(restored.files->lastAutosavedText), musicOf(autosaved)) << "the work as restored";
}

// A project that could not be opened again (past the bound, here by what a
// loaded file brought along under "extensions") is neither saved nor
// autosaved: the file and the last autosave keep what they held.
TEST(LargestProject, APastTheBoundIsNeitherSavedNorAutosaved) {
    ProjectFilesStage stage;
    const juce::File song = stage.folder("song.lyrane");
    ASSERT_TRUE(stage.files->saveProject(song));
    stage.files->autosaveNow();
    const juce::File work = stage.files->recoveryFolder.getChildFile(kRecoveryProjectName);
    const juce::String savedBefore = song.loadFileAsString();
    const juce::String autosavedBefore = work.loadFileAsString();

    // Each control character is written as six: the text passes the bound by
    // a little with a sixth of it in memory.
    const std::size_t padding = static_cast<std::size_t>(files::kMaxProjectFileBytes) / 6 + 1;
    stage.view.act([padding](app::Lyrane& model) {
        model.extensions = json::Value::object();
        model.extensions.set("later", std::string(padding, '\x01'));
    });
    EXPECT_FALSE(stage.files->saveProject(song));
    EXPECT_TRUE(stage.files->status.endsWith("the project is larger than 128 MB, too large to be opened again"))
        << stage.files->status;
    EXPECT_EQ(song.loadFileAsString(), savedBefore);
    stage.files->autosaveNow();
    EXPECT_EQ(stage.files->status, "not autosaved: the work is larger than 128 MB, too large to be restored");
    EXPECT_EQ(work.loadFileAsString(), autosavedBefore);
}

}  // namespace
}  // namespace lr8::gui
