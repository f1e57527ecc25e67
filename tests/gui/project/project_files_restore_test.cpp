#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/project/project_document.h"
#include "gui/project/keeping/unfinished_writes.h"
#include "gui/support/project_files_stage.h"
#include "support/locked_folder.h"
#include "support/temp_folder.h"

// The start's look at the writes the last run left unfinished: each target
// noted is looked at once, whatever is found, so the note of the files
// written never grows from run to run.
namespace lr8::gui {
namespace {

namespace fs = std::filesystem;

void placeBytes(const fs::path& file, const std::string& bytes) {
    juce::File(juce::String(file.string())).replaceWithText(juce::String::fromUTF8(bytes.c_str()));
}

std::string projectTextAt(double tempo) {
    files::ProjectDocument project;
    project.music.tempo = tempo;
    return std::move(project).toText();
}

// The words a start said in its box.
juce::String startSays(const juce::File& recovery) {
    ProjectFilesStage stage(recovery);
    stage.files->restoreLastWork();
    juce::String said;
    for (const WorkKeeping::News& news : stage.view.hooks.keeping.takeNews())
        if (news.kind == WorkKeeping::News::Kind::WorkRestored) said += juce::String(news.reason);
    return said;
}

// A save's whole temporary of other work than its file, in a folder where
// it can be neither moved nor removed: the start says so once, and forgets
// the target. (The note used to stay while such a temporary was there, and
// every run said it again and noted its own targets once more.)
TEST(StartLooksAtUnfinishedWrites, ATargetIsForgottenOnceLookedAtKeptOrNot) {
    lr8::test::TempFolder temp;
    const juce::File recovery(juce::String((temp.path() / "s.recovery").string()));
    const fs::path locked = temp.path() / "locked";
    fs::create_directories(locked);
    const fs::path song = locked / "song.lyrane";
    placeBytes(song, projectTextAt(120));
    placeBytes(song.string() + ".tmp", projectTextAt(130));
    BegunWrites(recovery.getFullPathName().toStdString()).before(song.string());
    const lr8::test::LockedFolder held(locked);
    if (!held.holds()) GTEST_SKIP() << "this system lets the test lock no folder";

    const juce::String first = startSays(recovery);
    EXPECT_TRUE(first.contains("An unfinished save of " + juce::String(song.string()) + " was found in " +
                               juce::String(song.string()) + ".tmp; it could not be kept under a name of its own ("))
        << first;
    EXPECT_FALSE(recovery.getChildFile(BegunWrites::kNoteName).exists()) << "the note outlived the look at it";
    EXPECT_EQ(startSays(recovery), "") << "looked at again";
    EXPECT_TRUE(fs::exists(song.string() + ".tmp")) << "bytes that were not kept went";
}

}  // namespace
}  // namespace lr8::gui
