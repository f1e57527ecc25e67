#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// X's headers come with these: after the project's, whose names X's macros
// would spoil.
#include "app/running_program.h"
#include "app/window/desktop_windows.h"
#include "app/window/window_manager.h"
// It calls the X library itself: compiled on its own, not batched with the
// other window tests.
#include <X11/Xlib.h>

// A start that finds newer work than its storage file (left by a save that
// could not move it into place) says so in a box as the window opens. On a
// desktop with a window manager that box takes the keyboard, so Return
// answers it, and stays above the main window, even when the main window is
// clicked.

namespace lr8::app {
namespace {

using test::waitFor;
using test::xdotool;

constexpr int kBoxShownMs = 60000;
constexpr int kBoxManagerMs = 5000;
const juce::String kBoxMainTitle = "Lyrane 8 - Untitled";
const juce::String kNewerWorkTitle = "Newer work was found";
const juce::String kSetAsideTitle = "The stored session was set aside";
// A second box would follow the first within a frame or two of the page.
constexpr int kSecondBoxMs = 3000;

TEST(NewerWorkBox, TakesTheKeyboardStaysAboveTheWindowAndReturnAnswersIt) {
    const juce::File folder = juce::File(LR8_TEST_OUTPUT_DIR).getChildFile("app").getChildFile("newer_work_box");
    folder.deleteRecursively();
    ASSERT_TRUE(folder.createDirectory());
    const juce::File storage = folder.getChildFile("s.json");
    // The temporary holds one save more than the file, of other settings: newer work.
    ASSERT_TRUE(storage.replaceWithText("{\"v3-bench:storageSaves\":\"1\"}"));
    ASSERT_TRUE(storage.getSiblingFile("s.json.tmp")
                    .replaceWithText("{\"v3-bench:later\":\"1\",\"v3-bench:storageSaves\":\"2\"}"));

    // The desktop's manager is there before the program, as on every desktop.
    test::WindowManager manager(folder);
    ASSERT_TRUE(manager.managing()) << "the window manager did not start";
    const juce::File said = folder.getChildFile("stderr.txt");
    test::RunningProgram program({"--storage", storage.getFullPathName().toStdString(), "--null-audio"},
                                 said.getFullPathName().toStdString());
    ASSERT_TRUE(program.started());
    const auto page = program.waitForWindow(kBoxMainTitle.toStdString());
    ASSERT_TRUE(page) << program.state();
    const auto box = program.waitForWindow(kNewerWorkTitle.toStdString());
    ASSERT_TRUE(box) << "no box";
    test::ManagedWindows windows(program.xDisplay());

    const auto inFrontWithTheKeys = [&] {
        return waitFor([&] { return windows.above(*box, *page) && windows.hasKeyboard(*box); }, kBoxManagerMs);
    };
    EXPECT_TRUE(inFrontWithTheKeys()) << "shown behind the window or without the keyboard";
    // A click on the main window, beside the page's column, where nothing is.
    const juce::Point<int> beside = windows.bounds(*page).getPosition() + juce::Point<int>(5, 300);
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(beside.x) + " " + std::to_string(beside.y) + " click 1"));
    EXPECT_TRUE(inFrontWithTheKeys()) << "the click on the main window buried it or took its keys";

    ASSERT_TRUE(xdotool("key Return"));
    EXPECT_TRUE(waitFor([&] { return !windows.titled(kNewerWorkTitle).has_value(); }, kBoxShownMs))
        << "Return did not answer it";
    // The storage file read whole and is older: it is part of that one event,
    // said as set aside as older, in that one box.
    EXPECT_FALSE(waitFor([&] { return windows.titled(kSetAsideTitle).has_value(); }, kSecondBoxMs))
        << "a second box for the same start";
    EXPECT_TRUE(said.loadFileAsString().contains("the older storage file is set aside as older, as " +
                                                 storage.getFullPathName() + ".older"))
        << said.loadFileAsString();
    EXPECT_FALSE(said.loadFileAsString().contains("could not read")) << said.loadFileAsString();
    EXPECT_TRUE(program.closeAndWaitForExit(*page, test::RunningProgram::kExitedMs));
}

}  // namespace
}  // namespace lr8::app
