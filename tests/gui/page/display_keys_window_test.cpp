#include "gui/page/display_keys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gui/support/focused_window.h"

// The keys the display has down, as the page asks for them while a computer
// key holds a note: from the X server itself, with every event the display
// sent before its answer handed to the framework first, so that a key's
// last repeat never comes after the answer that ended its note.

namespace lr8::gui {
namespace {

bool xdotool(const std::string& words) { return std::system(("xdotool " + words).c_str()) == 0; }

TEST(DisplayKeysWindow, AKeyIsDownWhileTheDisplayHasItDownAndUpAfter) {
    FocusedWindow focused;
    ASSERT_TRUE(focused.shown());
    ASSERT_TRUE(xdotool("keydown q"));
    const KeyTest held = keysDownOnDisplay();
    EXPECT_TRUE(held('q'));
    EXPECT_FALSE(held('z'));
    EXPECT_TRUE(held(0x10000 + 'q')) << "a key the display cannot name counts as down";
    ASSERT_TRUE(xdotool("keyup q"));
    EXPECT_FALSE(keysDownOnDisplay()('q'));
}

TEST(DisplayKeysWindow, TheEventsSentBeforeTheAnswerAreTakenBeforeItComes) {
    FocusedWindow focused;
    ASSERT_TRUE(focused.shown());
    pressFromAnotherConnection(focused.window());
    (void)keysDownOnDisplay();
    EXPECT_EQ(focused.presses(), 1) << "the press sent before the answer still waits";
}

}  // namespace
}  // namespace lr8::gui
