#pragma once

#include <juce_events/juce_events.h>

// JUCE's own step of the message loop (its modal loops are switched off in
// this build, and with them the loop that runs for a while).
namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace lr8::gui {

// Runs the message loop for `ms` milliseconds: windows map, menus open, async
// callbacks run.
inline void runMessageLoop(int ms) {
    const auto until = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
    while (juce::Time::getMillisecondCounter() < until)
        if (!juce::dispatchNextMessageOnSystemQueue(true)) juce::Thread::sleep(5);
}

}  // namespace lr8::gui
