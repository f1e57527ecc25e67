#pragma once

#include <future>

#include <juce_core/juce_core.h>

#include "session/runtime/thread_priorities.h"

namespace lr8::mix {
class RenderPool;
}

namespace lr8::app {

// One real-time worker thread on which the engine renders slot chains in
// parallel with the audio thread. Audio workgroups do not exist on Linux, so
// the thread only runs the pool's worker loop until the pool is stopped.
class ChainHelper : public juce::Thread {
public:
    // Runs at `priority` (SCHED_RR), set through `setter`.
    ChainHelper(mix::RenderPool& renderPool, int priority, thread_priority::Setter setter);

    // Starts the thread and waits until it runs at its priority; false when
    // the system refused it, and then the thread has already ended without
    // serving the pool.
    bool startAtItsPriority();

    void run() override;

private:
    mix::RenderPool& pool;
    const int priority;
    const thread_priority::Setter setter;
    std::promise<bool> raised;
};

// Worker threads for a machine with this many logical CPUs: one CPU stays
// with the audio thread, and more than three helpers do not pay off for
// four slots and the drums.
int chainHelpersFor(int logicalCpus);

// The logical CPUs this process may run on (its affinity, so a program
// limited to two CPUs of a larger machine counts two).
int usableLogicalCpus();

}  // namespace lr8::app
