#pragma once

#include <pthread.h>
#include <sched.h>

#include <atomic>

#include "session/runtime/thread_priorities.h"

namespace lr8::app {

// Makes the thread a device calls back on run at the audio callback's place
// in thread_priorities.h, above the chain helpers it waits for. A sound
// card's driver thread may start as an ordinary thread (JUCE's ALSA type
// starts it so), and an ordinary callback thread is preempted by every
// real-time thread of ours and competes with every process of the desktop.
// On the first callback after the device starts, a thread that is not yet
// real-time at the priority granted to the callback is raised to it. When
// the system refuses, the callback goes on as it runs. What the thread got,
// and a refusal, are kept for the timing monitor to say.
class CallbackPriority {
public:
    using Setter = thread_priority::Setter;

    // The setter is the system's; tests put in one that refuses.
    explicit CallbackPriority(Setter setter = pthread_setschedparam) : setter_(setter) {}

    // Device-opening thread, before the device calls back: the next
    // callback looks at its thread again and raises it to `priority` (0: the
    // system grants the callback nothing, the thread is left as it runs).
    void rearm(int priority = thread_priority::kAudioCallback) {
        priority_.store(priority, std::memory_order_relaxed);
        checked_.store(false, std::memory_order_release);
    }

    // Audio thread, every callback: costs one atomic read after the first.
    void onCallback() {
        if (!checked_.load(std::memory_order_acquire)) check();
    }

    // Any thread: the priority the callback's thread runs at since the first
    // callback after the device last started (0: ordinary; -1 before any
    // callback), and the error number with which the system refused raising
    // it then (0: none).
    int got() const { return got_.load(std::memory_order_acquire); }
    int refusal() const { return refusal_.load(std::memory_order_acquire); }

private:
    void check();

    Setter setter_;
    std::atomic<int> priority_{thread_priority::kAudioCallback};
    std::atomic<bool> checked_{false};
    std::atomic<int> got_{-1};
    std::atomic<int> refusal_{0};
};

}  // namespace lr8::app
