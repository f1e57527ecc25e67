#pragma once

#include <mutex>

#include <sched.h>

#include "session/thread_priorities.h"

namespace lr8::app {

// The model lock: recursive, and whoever holds it runs at a low real-time
// priority for as long as it does. On a machine busy with other work an
// ordinary thread holding the lock is preempted for tens of milliseconds,
// and the sequencer's clock waits that long for it; raised above every
// ordinary thread, a hold lasts only as long as its work. The priority stays
// below the audio callback's and the chain helpers' (thread_priorities.h
// gives the order). Where the system refuses real-time scheduling the lock
// is a plain recursive mutex.
class ModelLock {
public:
    // SCHED_FIFO priority of the holder, and of the runtime host's timer
    // thread, which takes the lock on every pass.
    static constexpr int kPriority = thread_priority::kModelLockHolder;

    ModelLock() = default;
    ModelLock(const ModelLock&) = delete;
    ModelLock& operator=(const ModelLock&) = delete;

    void lock();
    bool try_lock();
    void unlock();

    // Puts the calling thread at the lock's priority for good (the timer
    // thread); false where the system refuses it.
    static bool raiseThisThread();

private:
    // What a holder's scheduling was before its first hold.
    struct Scheduling {
        bool raised = false;
        int policy = SCHED_OTHER;
        sched_param param{};
    };
    static Scheduling raiseForHold();
    // Under mutex_, after taking it: the first hold raises the thread.
    void countHold();
    static void restore(const Scheduling& before);

    std::recursive_mutex mutex_;
    // Written only by the holder, under mutex_.
    int holds_ = 0;
    Scheduling before_;
};

}  // namespace lr8::app
