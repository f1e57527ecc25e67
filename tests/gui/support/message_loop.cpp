#include "gui/support/message_loop.h"

#include <juce_events/juce_events.h>

// JUCE's own step of the message loop.
namespace juce {
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

namespace lr8::gui {

void runMessageLoop(int ms) {
    const auto until = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(ms);
    while (juce::Time::getMillisecondCounter() < until)
        if (!juce::dispatchNextMessageOnSystemQueue(true)) juce::Thread::sleep(5);
}

}  // namespace lr8::gui
