#pragma once

namespace lr8::gui {

// Keeps key presses, and every other input event, from waiting unseen in the
// X library's queue. The framework reads the display's events when its
// connection has bytes to read; events the library already took in during
// another call (a paint's sync, a pointer query) sit in its queue until the
// display next sends something, which on a quiet page took up to a tenth of
// a second. Called every few milliseconds, this looks at that queue and, when
// events wait, runs the framework's handler of the connection as the run
// loop would. Returns whether events waited. Message thread only; nothing
// where the desktop is not X.
bool takeWaitingXEvents();

}  // namespace lr8::gui
