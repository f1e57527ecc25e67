#include <gtest/gtest.h>

#include <csignal>

#include "running_program.h"

namespace lr8::app {
namespace {

constexpr int kExitMs = 15000;

// A fresh folder in the build tree for one run of the program.
juce::File scratchFolder(const juce::String& name) {
    const juce::File folder = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile(name);
    folder.deleteRecursively();
    (void)folder.createDirectory();
    return folder;
}

std::vector<std::string> programArguments(const juce::File& folder) {
    return {"--storage", folder.getChildFile("s.json").getFullPathName().toStdString(), "--null-audio"};
}

juce::StringArray fileNames(const juce::File& folder) {
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
        names.add(entry.getFile().getFileName());
    names.sort(false);
    return names;
}

TEST(ProgramWindow, OpensTheWindowAndEndsWhenItIsClosed) {
    const juce::File folder = scratchFolder("window_run");
    test::RunningProgram program(programArguments(folder));
    ASSERT_TRUE(program.started());
    const auto window = program.waitForWindow("Lyrane 8");
    ASSERT_TRUE(window) << "no window titled \"Lyrane 8\": " << program.state();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // let it paint
    EXPECT_TRUE(program.screenshot(juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app/lyrane8_window.png")));

    ASSERT_TRUE(program.closeAndWaitForExit(*window, kExitMs));
    EXPECT_EQ(program.exitCode(), 0);
    // Nothing but the storage file and the timing log appears beside it.
    for (const juce::String& name : fileNames(folder)) EXPECT_TRUE(name == "s.json" || name == "timing.log") << name;
}

TEST(ProgramWindow, InterruptAndTerminateQuitAsClosingTheWindowDoes) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const juce::File folder = scratchFolder("signal_run");
        test::RunningProgram program(programArguments(folder));
        ASSERT_TRUE(program.waitForWindow("Lyrane 8")) << program.state();
        program.signal(signal);
        ASSERT_TRUE(program.exited(kExitMs));
        EXPECT_EQ(program.exitCode(), 0);
    }
}

TEST(ProgramWindow, StartsAndQuitsTenTimesInARow) {
    const juce::File folder = scratchFolder("ten_runs");
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        test::RunningProgram program(programArguments(folder));
        const auto window = program.waitForWindow("Lyrane 8");
        ASSERT_TRUE(window) << program.state();
        ASSERT_TRUE(program.closeAndWaitForExit(*window, kExitMs)) << "hangs on quit";
        ASSERT_EQ(program.exitCode(), 0) << "crashed";
    }
}

}  // namespace
}  // namespace lr8::app
