#pragma once

namespace lr8::app::quit_deadline {

// The last guard of the quit's bound. A quit waits for its writes within
// SessionSaver::kQuitWait, but a write made on the message thread (the
// recovery copy) to a disk that does not answer holds the thread itself, so
// neither the window's close nor a quit signal can end the program. Once a
// quit began, the process therefore ends at that bound whatever holds it,
// saying on standard error that the work was not kept (status 1).
//
// Only the program enables it: a test process that plays a quit goes on.

// Main thread, at start, before any quit can begin.
void enable();

// Any thread, and safe in a signal handler (a quit signal's arms it): a quit
// begins now, unless one is already under way.
void arm();

// Message thread: the quit waits for the musician's answer, which is theirs
// to take time over; or it has done all it waits for, and only the
// framework's own teardown is left.
void disarm();

// What the process says as the bound ends it.
inline constexpr char kEndedLine[] =
    "Lyrane 8 ended without keeping the work: the quit did not end within 10 s (a write that does not end held it)\n";

}  // namespace lr8::app::quit_deadline
