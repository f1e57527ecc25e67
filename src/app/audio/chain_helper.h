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
// with the audio thread, and one helper at most. The callback waits for any
// job a helper is inside, so every helper is one more thread whose stall (the
// system, or a virtual machine's host, taking its CPU away for milliseconds)
// holds the callback; with three helpers the audio thread also finished its
// own share first and waited far more often. Soaks at 128-frame blocks, side
// by side for 150 s: three helpers 25 overruns and 96 waits over 1 ms on
// helpers, one helper 15 overruns and 7 waits, none 33 overruns.
int chainHelpersFor(int logicalCpus);

// The logical CPUs this process may run on (its affinity, so a program
// limited to two CPUs of a larger machine counts two).
int usableLogicalCpus();

}  // namespace lr8::app
