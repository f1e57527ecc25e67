#include "gui/page/x_waiting_events.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/support/message_loop.h"
#include "gui/support/view_fixture.h"
#include "gui/support/x_errors.h"

// After the project's headers: X's macros (None, Status, ...) would spoil their names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

// A key press the X library read ahead, during another call, waits in its
// queue: the framework only reads the display when the connection has bytes.

namespace lr8::gui {
namespace {

constexpr int kWaitMs = 300;

// Counts keys going down (the key handler's type would clash with X's macro).
struct KeyCounter : juce::Component {
    bool keyStateChanged(bool isKeyDown) override {
        if (isKeyDown) ++presses;
        return true;
    }
    int presses = 0;
};

TEST(XWaitingEventsWindow, AKeyReadAheadWaitsUntilTakenAndIsTakenAtOnce) {
    initialiseJuceForTests();
    ignoreXErrors();
    KeyCounter window;
    window.setWantsKeyboardFocus(true);
    window.setSize(200, 200);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    const juce::ComponentPeer* peer = window.getPeer();
    ASSERT_NE(peer, nullptr);
    window.grabKeyboardFocus();
    // The window is mapped and has said all it has to say.
    runMessageLoop(kWaitMs);
    takeWaitingXEvents();
    runMessageLoop(kWaitMs);

    // A key press from another connection, then a round trip on the
    // framework's own (the modifier keys as they are now, asked of the
    // display): the press is read into its queue before the reply, and the
    // connection has nothing more to read.
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XEvent press{};
    press.xkey.type = KeyPress;
    press.xkey.window = reinterpret_cast<Window>(peer->getNativeHandle());
    press.xkey.root = DefaultRootWindow(other);
    press.xkey.keycode = XKeysymToKeycode(other, XK_q);
    press.xkey.same_screen = True;
    XSendEvent(other, press.xkey.window, False, KeyPressMask, &press);
    XSync(other, False);
    (void)juce::ModifierKeys::getCurrentModifiersRealtime();

    runMessageLoop(kWaitMs);
    EXPECT_EQ(window.presses, 0) << "the press did not wait: the fault is not shown";
    EXPECT_TRUE(takeWaitingXEvents());
    EXPECT_EQ(window.presses, 1) << "taken at once";
    EXPECT_FALSE(takeWaitingXEvents()) << "and nothing left waiting";
    XCloseDisplay(other);
}

}  // namespace
}  // namespace lr8::gui
