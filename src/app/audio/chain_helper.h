#pragma once

#include <juce_core/juce_core.h>

namespace lr8::mix {
class RenderPool;
}

namespace lr8::app {

// One real-time worker thread on which the engine renders slot chains in
// parallel with the audio thread. Audio workgroups do not exist on Linux, so
// the thread only runs the pool's worker loop until the pool is stopped.
class ChainHelper : public juce::Thread {
public:
    explicit ChainHelper(mix::RenderPool& renderPool);
    void run() override;

private:
    mix::RenderPool& pool;
};

// Worker threads for a machine with this many logical CPUs: one CPU stays
// with the audio thread, and more than three helpers do not pay off for
// four slots and the drums.
int chainHelpersFor(int logicalCpus);

// The logical CPUs this process may run on (its affinity, so a program
// limited to two CPUs of a larger machine counts two).
int usableLogicalCpus();

}  // namespace lr8::app
