#include "gui/page/x_event_nudge.h"

// The framework declares its X window system and lock only when asked to.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

bool nudgeWaitingXEvents(juce::ComponentPeer* window) {
#if JUCE_LINUX || JUCE_BSD
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    if (window == nullptr || windowing == nullptr || windowing->getDisplay() == nullptr) return false;
    ::Display* display = windowing->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    if (x->xEventsQueued(display, QueuedAlready) == 0) return false;
    // A client message of no known type: the framework passes it by.
    XEvent nudge{};
    nudge.xclient.type = ClientMessage;
    nudge.xclient.window = reinterpret_cast<::Window>(window->getNativeHandle());
    nudge.xclient.format = 32;
    x->xSendEvent(display, nudge.xclient.window, False, NoEventMask, &nudge);
    x->xFlush(display);
    return true;
#else
    (void)window;
    return false;
#endif
}

}  // namespace lr8::gui
