#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "files/project/project_file.h"
#include "gui/project/keeping/recovery_files.h"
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
        test::copyFullPatterns(model, 8);
    });
    const juce::File song = first.folder("song.lyrane");
    ASSERT_TRUE(first.files->saveProject(song)) << first.files->status;
    const std::string saved = song.loadFileAsString().toStdString();
    EXPECT_GT(saved.size(), 16u * 1024u * 1024u);
    first.files->autosaveNow();
    // Waited for as long as the write takes: a loaded machine takes more
    // than a quit's bound to write 16 MB, and that bound is not what is
    // tested here.
    ASSERT_EQ(first.files->keepRecoveryNow(std::chrono::minutes(5)), std::nullopt);
    const juce::File work = first.files->recoveryFolder.getChildFile(kRecoveryProjectName);
    const std::string autosaved = work.loadFileAsString().toStdString();
    ASSERT_EQ(musicOf(autosaved), musicOf(saved));

    ProjectFilesStage opened;
    ASSERT_TRUE(opened.files->openProject(song, false)) << opened.files->status;
    EXPECT_EQ(musicOf(opened.files->baselineText), musicOf(saved)) << "the work as opened";

    ProjectFilesStage restored(first.files->recoveryFolder);
    restored.files->restoreLastWork();
    EXPECT_EQ(restored.files->status, "") << "the last work was restored";
    EXPECT_EQ(musicOf(*restored.files->lastAutosavedText), musicOf(autosaved)) << "the work as restored";
}

// A project that could not be opened again (past the bound, here by what a
// loaded file brought along under "extensions") is neither saved nor
// autosaved: the file and the last autosave keep what they held. At the
// bound it is written. (The bound the program runs with is set lower here, so
// that the test need not make a text of 128 MB.)
TEST(LargestProject, PastTheBoundNothingIsSavedOrAutosaved) {
    ProjectFilesStage stage;
    ProjectFiles& files = *stage.files;
    EXPECT_EQ(files.largestProjectBytes, files::kMaxProjectFileBytes);
    const juce::File song = stage.folder("song.lyrane");
    const juce::File work = files.recoveryFolder.getChildFile(kRecoveryProjectName);
    ASSERT_TRUE(files.saveProject(song));
    files.autosaveNow();
    ASSERT_EQ(files.keepRecoveryNow(), std::nullopt);
    const juce::String savedBefore = song.loadFileAsString();
    const juce::String autosavedBefore = work.loadFileAsString();

    const auto padTo = [&stage](std::size_t bytes) {
        stage.view.act([](app::Lyrane& model) { model.extensions = json::Value::object(); });
        const std::size_t bare = stage.files->snapshotProject().size();
        json::Value padded = json::Value::object();
        padded.set("later", std::string(bytes - bare - std::string(R"("later":"")").size(), 'x'));
        stage.view.act([&](app::Lyrane& model) { model.extensions = std::move(padded); });
        return stage.files->snapshotProject().size();
    };
    files.largestProjectBytes = savedBefore.length() + 1000;
    ASSERT_EQ(padTo(files.largestProjectBytes + 1), files.largestProjectBytes + 1);
    EXPECT_FALSE(files.saveProject(song));
    EXPECT_TRUE(files.status.endsWith("the project is larger than 128 MB, too large to be opened again"))
        << files.status;
    EXPECT_EQ(song.loadFileAsString(), savedBefore);
    files.autosaveNow();
    EXPECT_EQ(files.keepRecoveryNow(), "the work is larger than 128 MB, too large to be restored");
    EXPECT_EQ(files.status, "not autosaved: the work is larger than 128 MB, too large to be restored");
    EXPECT_EQ(work.loadFileAsString(), autosavedBefore);

    ASSERT_EQ(padTo(files.largestProjectBytes), files.largestProjectBytes);
    EXPECT_TRUE(files.saveProject(song)) << files.status;
    EXPECT_EQ(files.keepRecoveryNow(), std::nullopt);
    EXPECT_EQ(static_cast<std::uintmax_t>(song.getSize()), files.largestProjectBytes);
    EXPECT_EQ(readRecoveryCopy(work).text.size(), files.largestProjectBytes);
}

// A file the program writes back larger than it came (a note's start of 9e20
// takes 21 digits as the program writes it) and past the bound opens, and
// the musician hears at once that Save and the autosave cannot keep it.
TEST(LargestProject, WhatWouldBeWrittenPastTheBoundIsToldAtOpen) {
    ProjectFilesStage made;
    made.view.act([](app::Lyrane& model) {
        model::Pattern& pattern = *model.slots[0].original[0];
        pattern.part.usesNotes = true;
        for (int k = 0; k < 200; ++k)
            pattern.part.notes.push_back(std::make_shared<model::Note>(model::Note{9e20, 1, 60, 1}));
    });
    std::string text = made.files->snapshotProject();
    const std::string written = "900000000000000000000";
    for (std::size_t at = text.find(written); at != std::string::npos; at = text.find(written, at)) {
        text.replace(at, written.size(), "9e20");
    }
    const juce::File song = made.folder("song.lyrane");
    ASSERT_TRUE(song.replaceWithText(juce::String::fromUTF8(text.data(), static_cast<int>(text.size()))));

    for (const bool past : {false, true}) {
        SCOPED_TRACE(past ? "written past the bound" : "written within it");
        ProjectFilesStage stage;
        stage.files->largestProjectBytes = text.size() + (past ? 100 : 200 * (written.size() - 4));
        ASSERT_TRUE(stage.files->openProject(song, false)) << stage.files->status;
        const juce::String told =
            "the project is larger than 128 MB as this program writes it, too large to be saved "
            "or autosaved";
        EXPECT_EQ(stage.files->status.contains(told), past) << stage.files->status;
        stage.files->keepRecoveryNow();
        EXPECT_EQ(stage.files->recoveryFolder.getChildFile(kRecoveryProjectName).existsAsFile(), !past);
    }
}

}  // namespace
}  // namespace lr8::gui
