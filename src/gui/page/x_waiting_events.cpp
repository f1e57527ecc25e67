#include "gui/page/x_waiting_events.h"

// The framework declares its X window system and lock only when asked to.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
// The run loop's own way to run the callback of one of its descriptors.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace lr8::gui {

bool takeWaitingXEvents() {
#if JUCE_LINUX || JUCE_BSD
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowing == nullptr || windowing->getDisplay() == nullptr) return false;
    ::Display* display = windowing->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    int connection = -1;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        if (x->xEventsQueued(display, QueuedAlready) == 0) return false;
        connection = x->xConnectionNumber(display);
    }
    // What the run loop does when the connection has bytes: the framework
    // takes every event the library holds.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(connection);
    return true;
#else
    return false;
#endif
}

}  // namespace lr8::gui
