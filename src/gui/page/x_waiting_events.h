#pragma once

namespace lr8::gui {

// Keeps key presses, and every other input event, from waiting unseen in the
// X library's queue. The framework reads the display's events when its
// connection has bytes to read; events the library already took in during
// another call (a paint's sync, a pointer query) sit in its queue until the
// display next sends something, which on a quiet page took up to a tenth of
// a second. This looks at that queue and, when events wait, runs the
// framework's handler of the connection as the run loop would. Returns
// whether events waited. Message thread only; nothing where the desktop is
// not X.
bool takeWaitingXEvents();

// While it lives, every call on the framework's display connection that can
// read events ahead is looked at: every request (the X library runs its
// after-function after each one, round trips included) and the three calls
// that read the connection without a request of their own (a sync, and the
// looks for one window's events by type or by mask). When one left events in
// the library's queue, takeWaitingXEvents runs as soon as the message thread
// is free, before it next sleeps. A page at rest still makes such calls: the
// framework's tooltip window and its polling of the mouse each ask the
// display where the pointer is ten times a second. On a quiet display these
// read nothing ahead; the watch then reads the queue's length, which the
// library keeps without asking the display, and posts nothing. One at a time;
// message thread, once the display is open; it does nothing where the
// desktop is not X.
class WaitingXEventsWatch {
public:
    WaitingXEventsWatch();
    ~WaitingXEventsWatch();
    WaitingXEventsWatch(const WaitingXEventsWatch&) = delete;
    WaitingXEventsWatch& operator=(const WaitingXEventsWatch&) = delete;

    // Whether the calls are watched (an X display was open and nothing else
    // watched them).
    bool watching() const { return installed; }

private:
    bool installed = false;
};

}  // namespace lr8::gui
