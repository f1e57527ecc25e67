#pragma once

namespace lr8::gui {

// Runs the message loop for `ms` milliseconds, so windows map, lay out and
// paint and timers fire (JUCE's modal loops, and with them its loop that runs
// for a while, are switched off in this build).
void runMessageLoop(int ms);

}  // namespace lr8::gui
