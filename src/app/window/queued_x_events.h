#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::app {

// Keeps the framework's X reader from missing events that Xlib has already
// read. The message loop reads the X connection only when its socket has
// data, but Xlib also takes in every event that arrives while a call waits
// for the server's answer: the framework syncs with the server as it destroys
// a menu or dialog window, asks it where the pointer is, and so on. Those
// events then wait in Xlib's own queue, where the socket no longer shows
// them, until something else comes in from the server. Among them are the
// page's exposures of the area a closed window leaves: with a still page and
// no compositor, that window's picture, or a black hole, stays on screen until
// the pointer moves.
//
// While it exists it looks into Xlib's queue every few milliseconds and, when
// events wait there, sends the program an event of its own through the server:
// the socket then has data, and the framework's reader takes everything
// queued, in order. Nothing is repainted by it; the page draws what its own
// exposures ask for. Message thread only.
class QueuedXEvents : private juce::Timer {
public:
    // Between two looks, so an exposure is served well within a frame.
    static constexpr int kLookPeriodMs = 10;

    QueuedXEvents();
    ~QueuedXEvents() override;

    QueuedXEvents(const QueuedXEvents&) = delete;
    QueuedXEvents& operator=(const QueuedXEvents&) = delete;

private:
    void timerCallback() override;
};

}  // namespace lr8::app
