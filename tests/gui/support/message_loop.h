#pragma once

#include <functional>

namespace lr8::gui {

// Runs the message loop for `ms` milliseconds, so windows map, lay out and
// paint and timers fire (JUCE's modal loops, and with them its loop that runs
// for a while, are switched off in this build).
void runMessageLoop(int ms);

// Runs the message loop until `done` holds, at most `limitMs` milliseconds;
// true when it came to hold. For anything a slow machine only delays: give a
// generous limit, the loop ends as soon as the condition holds.
bool runMessageLoopUntil(const std::function<bool()>& done, int limitMs = 10000);

}  // namespace lr8::gui
