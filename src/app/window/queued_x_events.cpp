// The framework declares its X window system and lock only when asked to,
// before its header is first read.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/window/queued_x_events.h"

namespace juce {
// The framework's unmapped window for messages to the program itself; its
// reader drops every event sent there (a selection request aside).
extern ::Window juce_messageWindowHandle;
}  // namespace juce

namespace lr8::app {

QueuedXEvents::QueuedXEvents() { startTimer(kLookPeriodMs); }

QueuedXEvents::~QueuedXEvents() { stopTimer(); }

void QueuedXEvents::timerCallback() {
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    if (display == nullptr || juce::juce_messageWindowHandle == 0) return;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    // Counts what the X library holds, in its own queue and in that of the
    // connection below it, and what the socket has ready (which it takes in,
    // so the wake below is needed for that too).
    if (XEventsQueued(display, QueuedAfterReading) == 0) return;
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = juce::juce_messageWindowHandle;
    wake.xclient.format = 32;
    XSendEvent(display, juce::juce_messageWindowHandle, False, NoEventMask, &wake);
    XFlush(display);
}

}  // namespace lr8::app
