/*
 * Drives the sound browser's list and its import and export buttons in a desktop window with a
 * peer of its own. Each test gets a fresh temporary folder as the user preset folder, writes
 * preset files there and imports them through the browser. Clicks and keys then act on the list,
 * and the results are read back from three places: the session's active slot, the list's selected
 * row and the shared sound library. Work that the desktop or JUCE finishes later needs the message
 * loop to run before the test looks at the outcome.
 */
#include <gtest/gtest.h>

#include "files/sound/sound_library.h"
#include "files/sound/sound_preset.h"
#include "gui/kit/desktop_chooser.h"
#include "gui/panels/sound_browser.h"
#include "gui/support/message_loop.h"
#include "gui/support/view_fixture.h"
#include "gui/support/x_errors.h"
#include "selftest/tools/synthetic_input.h"
#include "session/lyrane.h"

// The sound browser in a window of its own on the virtual display, so keys
// reach its list as the desktop hands them on.

namespace lr8::gui {
namespace {

// Sets up and takes down the window, the browser and the temporary preset folder. The browser is
// built on the fixture's context, so the fixture is declared before it and outlives it.
struct SoundBrowserWindow : ::testing::Test {
    SoundBrowserWindow() {
        ignoreXErrors();
        folder.createDirectory();
        fixture.read([&](app::Lyrane& m) {
            m.setUserPresetFolder(folder.getChildFile("presets").getFullPathName().toStdString());
        });
        // Warnings are swallowed by default, so none can open a box and hold up a test; the
        // chooser test puts in its own recorder.
        browser.warn = [](const juce::String&, const juce::String&) {};
        window.setBounds(100, 100, 270, 246);
        browser.setBounds(window.getLocalBounds());
        window.addAndMakeVisible(browser);
        window.addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        window.setVisible(true);
        // The window system answers late, so the loop runs for a moment before a test touches the
        // window.
        runMessageLoop(100);
    }
    ~SoundBrowserWindow() override {
        // The window leaves the desktop first, and the session stops pointing at the folder before
        // the folder is deleted.
        window.removeFromDesktop();
        fixture.read([](app::Lyrane& m) { m.setUserPresetFolder(""); });
        folder.deleteRecursively();
    }
    // Writes the active slot's present sound under a new name. Files made one after another from
    // an unchanged slot differ only in the name, so a test tells them apart by library index or
    // name, not by how they sound.
    juce::File presetFile(const std::string& name) {
        const std::string text = fixture.read([&](app::Lyrane& m) {
            files::Sound sound = m.captureSlotSound(m.activeSlot);
            sound.name = name;
            return files::soundPresetText(sound);
        });
        const juce::File file = folder.getChildFile(juce::String(name) + ".json");
        file.replaceWithText(juce::String::fromUTF8(text.c_str()));
        return file;
    }
    // Index of the active slot's sound, comparable with the entries of browser.filtered, which map
    // a list row to a sound.
    int slotIndex() {
        return fixture.read([](app::Lyrane& m) { return m.slotSoundIndex(m.activeSlot); });
    }

    // The random number keeps test runs that share the temp directory out of each other's files.
    juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("lr8-browser-" + juce::String(juce::Random::getSystemRandom().nextInt64()));
    ViewFixture fixture;
    SoundBrowser browser{&fixture.ctx};
    juce::Component window;
};

TEST_F(SoundBrowserWindow, KeysThatMoveTheHighlightLoadThatSoundSoClearDeletesTheOneShown) {
    browser.importFiles({presetFile("Alpha Mine"), presetFile("Beta Mine"), presetFile("Gamma Mine")});
    browser.userButton.onClick();
    fixture.refresh(browser);
    ASSERT_EQ(browser.filtered.size(), 3u);
    // The row as the pointer finds it: the list's own row component under the row's middle.
    const juce::Point<int> middle = browser.list.getRowPosition(0, true).getCentre();
    juce::Component* first = browser.list.getComponentAt(middle);
    ASSERT_NE(first, nullptr);
    // Getting the list itself back would mean that no row component lies under the point, and the
    // click would then miss the row.
    ASSERT_NE(first, &browser.list);
    simulateClick(*first, first->getLocalPoint(&browser.list, middle).toFloat());
    ASSERT_EQ(slotIndex(), browser.filtered[0]);
    fixture.refresh(browser);
    // The window system may grant focus late or refuse it at first, so it is asked for up to 60
    // times, 50 ms apart, about three seconds in all.
    for (int attempt = 0; attempt < 60 && !browser.list.hasKeyboardFocus(true); ++attempt) {
        browser.list.grabKeyboardFocus();
        runMessageLoop(50);
    }
    ASSERT_TRUE(browser.list.hasKeyboardFocus(true)) << "the virtual display gave no focus";

    // A key and the row it must lead to from the row before it. Starting at row 0 of three: down
    // gives 1, end 2, up 1, home 0, page down 2, up 1. The order matters, and the last row decides
    // which sound is cleared below.
    struct Case {
        int key;
        int row;
    };
    const Case cases[] = {{juce::KeyPress::downKey, 1}, {juce::KeyPress::endKey, 2},      {juce::KeyPress::upKey, 1},
                          {juce::KeyPress::homeKey, 0}, {juce::KeyPress::pageDownKey, 2}, {juce::KeyPress::upKey, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The key enters through the window's peer, so it reaches the list only by way of the
        // keyboard focus.
        EXPECT_TRUE(window.getPeer()->handleKeyPress(juce::KeyPress(c.key)));
        EXPECT_EQ(slotIndex(), browser.filtered[static_cast<std::size_t>(c.row)]) << "the slot plays the row shown";
        fixture.refresh(browser);
        EXPECT_EQ(browser.list.getSelectedRow(), c.row);
    }

    // For a person to look at: the highlighted row is the slot's sound.
    fixture.snapshot(browser, "sound_browser_keys_moved_highlight");
    // Two presses remove one sound: three were imported and two are left. The missing one is Beta
    // Mine on row 1, where the last key stopped, not Alpha Mine, which was clicked.
    browser.clearButton.onClick();
    browser.clearButton.onClick();
    const auto& left = files::SoundLibrary::instance().userSounds();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].name, "Alpha Mine");
    EXPECT_EQ(left[1].name, "Gamma Mine");
}

// IMPORT and EXPORT take the program's one road to a chooser: where no
// desktop chooser is installed, the program's own, with the frame and title
// of every other box; cancelled, it imports and exports nothing.
TEST_F(SoundBrowserWindow, ImportAndExportOpenAChooserWithTheFrameAndTitleOfEveryOtherBox) {
    if (desktopChooserInstalled()) GTEST_SKIP() << "a desktop chooser is installed: the framework starts it";
    juce::String warned;
    // Keeps the title of a warning, so the check at the end can show that cancelling raised none.
    browser.warn = [&warned](const juce::String& title, const juce::String&) { warned = title; };
    const std::pair<Btn*, juce::String> buttons[] = {
        {&browser.importButton, "Import a preset"},
        {&browser.exportButton, "Export this slot's sound (an Lyrane 8 preset)"},
    };
    for (const auto& [button, title] : buttons) {
        SCOPED_TRACE(title);
        button->onClick();
        juce::Component* chooser = nullptr;
        // The chooser is looked up afresh on each pass and must also be showing, since its peer is
        // read below.
        ASSERT_TRUE(runMessageLoopUntil([&] {
            chooser = juce::Component::getCurrentlyModalComponent();
            return chooser != nullptr && chooser->isShowing();
        }));
        EXPECT_EQ(chooser->getName(), title);
        EXPECT_NE(chooser->getPeer()->getStyleFlags() & juce::ComponentPeer::windowHasTitleBar, 0);
        // The loop runs until no modal component is left; otherwise the next button's search could
        // find the chooser just cancelled.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        EXPECT_TRUE(runMessageLoopUntil(
            [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
    }
    EXPECT_TRUE(warned.isEmpty()) << warned;
}

}  // namespace
}  // namespace lr8::gui
