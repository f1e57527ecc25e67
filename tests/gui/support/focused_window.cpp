/*
 * Opens a small JUCE window that asks for keyboard focus and counts key presses, and sends a
 * synthetic key press to a window from a second X connection. A test builds the window, checks
 * shown, passes window to pressFromAnotherConnection and, once messages have been handled, reads
 * presses.
 */
#include "gui/support/focused_window.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/page/x_waiting_events.h"
#include "gui/support/juce_for_tests.h"
#include "gui/support/message_loop.h"
#include "gui/support/x_errors.h"

// Last: X's macros (None, Status, KeyPress, ...) would spoil the project's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "gui/support/test_display.h"

namespace lr8::gui {

namespace {
constexpr int kWaitMs = 300;
}  // namespace

struct FocusedWindow::Counter : juce::Component {
    // Also called on key release, so only the down state is counted. Returning true marks the key
    // as handled.
    bool keyStateChanged(bool isKeyDown) override {
        if (isKeyDown) ++presses;
        return true;
    }
    int presses = 0;
};

FocusedWindow::FocusedWindow() : counter(std::make_unique<Counter>()) {
    initialiseJuceForTests();
    ignoreXErrors();
    counter->setWantsKeyboardFocus(true);
    counter->setSize(200, 200);
    counter->addToDesktop(juce::ComponentPeer::windowIsTemporary);
    counter->setVisible(true);
    counter->grabKeyboardFocus();
    runMessageLoop(kWaitMs);
    takeWaitingXEvents();
    runMessageLoop(kWaitMs);
}

FocusedWindow::~FocusedWindow() = default;

bool FocusedWindow::shown() const { return counter->getPeer() != nullptr; }

// Needs a peer, so check shown first.
unsigned long FocusedWindow::window() const {
    return reinterpret_cast<unsigned long>(counter->getPeer()->getNativeHandle());
}

int FocusedWindow::presses() const { return counter->presses; }

void pressFromAnotherConnection(unsigned long window) {
    Display* other = test::connectToTestDisplay();
    if (other == nullptr) return;
    XEvent press{};
    press.xkey.type = KeyPress;
    press.xkey.window = window;
    press.xkey.root = DefaultRootWindow(other);
    press.xkey.keycode = XKeysymToKeycode(other, XK_q);
    press.xkey.same_screen = True;
    XSendEvent(other, window, False, KeyPressMask, &press);
    // XSendEvent only queues the request; XSync flushes it and waits for the server to process it
    // before the connection closes.
    XSync(other, False);
    XCloseDisplay(other);
}

}  // namespace lr8::gui
