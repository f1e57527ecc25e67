#include "gui/page/x_waiting_events.h"

#include <atomic>
#include <utility>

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

#if JUCE_LINUX || JUCE_BSD
namespace {

using AfterFunction = int (*)(::Display*);
using SetAfterFunction = AfterFunction (*)(::Display*, AfterFunction);

// What the watch replaced, to be called on and put back. The calls it
// watches come from the message thread only, as the framework requires.
struct Replaced {
    ::Display* display = nullptr;
    juce::DynamicLibrary x11;
    SetAfterFunction setAfterFunction = nullptr;
    AfterFunction after = nullptr;
    juce::X11Symbols::XSync sync = nullptr;
    juce::X11Symbols::XCheckWindowEvent checkWindowEvent = nullptr;
    juce::X11Symbols::XCheckTypedWindowEvent checkTypedWindowEvent = nullptr;
};
Replaced replaced;
std::atomic<bool> active{false};
// One take waits in the message queue at most: calls in a burst share it.
std::atomic<bool> takePosted{false};

// Any thread: when the call just made left events in the library's queue,
// runs the take once the message thread is through with what it is doing
// (the call that read ahead is inside some message or event). The queue's
// length is the library's own count, read without asking the display: a call
// that read nothing ahead, as the pointer queries of a page at rest, posts
// nothing.
void postTakeIfRead(::Display* display) {
    if (QLength(display) == 0) return;
    if (!active.load() || takePosted.exchange(true)) return;
    const bool posted = juce::MessageManager::callAsync([] {
        takePosted.store(false);
        if (active.load()) takeWaitingXEvents();
    });
    if (!posted) takePosted.store(false);
}

int afterRequest(::Display* display) {
    if (replaced.after != nullptr) replaced.after(display);
    postTakeIfRead(display);
    return 0;
}

void syncThenTake(::Display* display, Bool discard) {
    replaced.sync(display, discard);
    postTakeIfRead(display);
}

Bool checkWindowEventThenTake(::Display* display, ::Window window, long mask, XEvent* event) {
    const Bool found = replaced.checkWindowEvent(display, window, mask, event);
    postTakeIfRead(display);
    return found;
}

Bool checkTypedWindowEventThenTake(::Display* display, ::Window window, int type, XEvent* event) {
    const Bool found = replaced.checkTypedWindowEvent(display, window, type, event);
    postTakeIfRead(display);
    return found;
}

}  // namespace
#endif

WaitingXEventsWatch::WaitingXEventsWatch() {
#if JUCE_LINUX || JUCE_BSD
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    if (active.load() || windowing == nullptr || windowing->getDisplay() == nullptr) return;
    // The framework loads the X library at run time and has no entry for the
    // after-function; it is reached the same way.
    if (!replaced.x11.open("libX11.so.6")) return;
    replaced.setAfterFunction = reinterpret_cast<SetAfterFunction>(replaced.x11.getFunction("XSetAfterFunction"));
    if (replaced.setAfterFunction == nullptr) return;
    replaced.display = windowing->getDisplay();
    // The three calls that read without a request: the framework calls them
    // through its table of the library's functions, whose entries are open
    // to change.
    auto* x = juce::X11Symbols::getInstance();
    replaced.sync = std::exchange(x->xSync, syncThenTake);
    replaced.checkWindowEvent = std::exchange(x->xCheckWindowEvent, checkWindowEventThenTake);
    replaced.checkTypedWindowEvent = std::exchange(x->xCheckTypedWindowEvent, checkTypedWindowEventThenTake);
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        replaced.after = replaced.setAfterFunction(replaced.display, afterRequest);
    }
    active.store(true);
    installed = true;
#endif
}

WaitingXEventsWatch::~WaitingXEventsWatch() {
#if JUCE_LINUX || JUCE_BSD
    if (!installed) return;
    active.store(false);
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowing != nullptr && windowing->getDisplay() == replaced.display) {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        replaced.setAfterFunction(replaced.display, replaced.after);
    }
    auto* x = juce::X11Symbols::getInstance();
    x->xSync = replaced.sync;
    x->xCheckWindowEvent = replaced.checkWindowEvent;
    x->xCheckTypedWindowEvent = replaced.checkTypedWindowEvent;
    replaced.x11.close();
#endif
}

}  // namespace lr8::gui
