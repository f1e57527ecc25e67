#include "gui/support/message_loop.h"

#include <juce_events/juce_events.h>

// JUCE's own step of the message loop.
namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace lr8::gui {

namespace {

// One message handled, or a short rest when none is waiting.
void dispatchOrRest() {
    if (!juce::dispatchNextMessageOnSystemQueue(true)) juce::Thread::sleep(5);
}

}  // namespace

void runMessageLoop(int ms) {
    const auto until = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
    while (juce::Time::getMillisecondCounter() < until) dispatchOrRest();
}

bool runMessageLoopUntil(const std::function<bool()>& done, int limitMs) {
    const auto until = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(limitMs);
    while (!done()) {
        if (juce::Time::getMillisecondCounter() >= until) return false;
        dispatchOrRest();
    }
    return true;
}

}  // namespace lr8::gui
