#pragma once

#include <juce_core/juce_core.h>

namespace lr8::app {

// Asks a thread that renders to end and waits until it has, however long a
// starved machine makes its last block. The framework's bounded stop kills a
// thread whose wait ran out in the middle of its work: it went on calling into
// an engine its owner was freeing, or aborted the program as it unwound.
inline void endAfterItsBlock(juce::Thread& thread) {
    thread.signalThreadShouldExit();
    thread.notify();
    thread.waitForThreadToExit(-1);
}

}  // namespace lr8::app
