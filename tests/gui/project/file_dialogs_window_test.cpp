#include "gui/project/file_dialogs.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "gui/kit/desktop_chooser.h"
#include "gui/support/juce_for_tests.h"
#include "gui/support/message_loop.h"
#include "gui/support/x_errors.h"
#include "support/temp_folder.h"

// A chooser's opening starts no program. A child forked from the running
// program write-protects all of its memory, and the audio threads then take
// a fault on every page they write: the framework's own check for a desktop
// chooser ran `which` twice at the first opening, and callbacks overran.

namespace lr8::gui {
namespace {

// Each wait ends as soon as the window shows or goes; a sanitizer build on two
// busy cores has taken more than 20 s to open one.
constexpr int kOpenLimitMs = 60000;

TEST(FileDialogsWindow, OpeningAChooserStartsNoProgram) {
    if (desktopChooserInstalled()) GTEST_SKIP() << "a desktop chooser is installed: the framework starts it";
    initialiseJuceForTests();
    ignoreXErrors();
    // First on the search path, a `which` that leaves a mark when it runs.
    test::TempFolder folder;
    const std::filesystem::path mark = folder.path() / "which-ran";
    const std::filesystem::path which =
        folder.write("bin/which", "#!/bin/sh\necho \"$@\" >> '" + mark.string() + "'\nexit 1\n");
    chmod(which.c_str(), 0755);
    const std::string searchPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", ((folder.path() / "bin").string() + ":" + searchPath).c_str(), 1);

    std::unique_ptr<juce::FileChooser> slot;
    nativeChooser(slot)({"Open a project", juce::File(folder.path().string()), "*.lyrane",
                         juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles},
                        [](const juce::File&) {});
    const bool shown = runMessageLoopUntil(
        [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }, kOpenLimitMs);
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    runMessageLoop(100);
    setenv("PATH", searchPath.c_str(), 1);

    EXPECT_TRUE(shown);
    EXPECT_FALSE(std::filesystem::exists(mark)) << "a program ran as the chooser opened";
}

// A chooser has the frame and title the other boxes have: the window manager
// draws them, as it does for every other box of ours.
TEST(FileDialogsWindow, TheProgramsOwnChooserHasTheFrameAndTitleOfEveryOtherBox) {
    if (desktopChooserInstalled()) GTEST_SKIP() << "a desktop chooser is installed: the framework starts it";
    initialiseJuceForTests();
    ignoreXErrors();
    test::TempFolder folder;
    std::unique_ptr<juce::FileChooser> slot;
    nativeChooser(slot)({"Save the project as", juce::File(folder.path().string()), "*.lyrane",
                         juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles},
                        [](const juce::File&) {});
    juce::Component* chooser = nullptr;
    runMessageLoopUntil(
        [&] {
            chooser = juce::Component::getCurrentlyModalComponent();
            return chooser != nullptr && chooser->isShowing();
        },
        kOpenLimitMs);
    ASSERT_NE(chooser, nullptr);
    EXPECT_NE(chooser->getPeer()->getStyleFlags() & juce::ComponentPeer::windowHasTitleBar, 0);
    EXPECT_EQ(chooser->getName(), "Save the project as");
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    runMessageLoopUntil([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; },
                        kOpenLimitMs);
}

}  // namespace
}  // namespace lr8::gui
