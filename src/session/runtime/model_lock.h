#pragma once

#include <atomic>
#include <mutex>

#include <sched.h>

#include "session/runtime/thread_priorities.h"

namespace lr8::app {

// The model lock: recursive, and whoever holds it runs at a low real-time
// priority for as long as it does. On a machine busy with other work an
// ordinary thread holding the lock is preempted for tens of milliseconds,
// and the sequencer's clock waits that long for it; raised above every
// ordinary thread, a hold lasts only as long as its work. The priority stays
// below the audio callback's and the chain helpers' (thread_priorities.h
// gives the order). Where the system refuses it, or grants no room for it
// below the chain helpers, the lock is a plain recursive mutex.
class ModelLock {
public:
    // SCHED_FIFO priority of the holder, and of the runtime host's timer
    // thread, which takes the lock on every pass, where the system grants it.
    static constexpr int kPriority = thread_priority::kModelLockHolder;

    ModelLock() = default;
    ModelLock(const ModelLock&) = delete;
    ModelLock& operator=(const ModelLock&) = delete;

    void lock();
    bool try_lock();
    void unlock();

    // Any thread: holders from the next first hold on run at `priority` (0:
    // not raised), set through `setter`, what the system granted the place.
    void setHolderPriority(int priority, thread_priority::Setter setter = pthread_setschedparam);
    // Any thread: what holders run at while they hold the lock: the priority
    // given, 0 where none was given or the system refused it, -1 while no
    // holder has been raised to it yet.
    int holdersGot() const;

    // Puts the calling thread at `priority` for good (the timer thread);
    // false where the system refuses it or priority is 0.
    static bool raiseThisThread(int priority = kPriority, thread_priority::Setter setter = pthread_setschedparam);

private:
    // What a holder's scheduling was before its first hold.
    struct Scheduling {
        bool raised = false;
        int policy = SCHED_OTHER;
        sched_param param{};
    };
    Scheduling raiseForHold();
    // Under mutex_, after taking it: the first hold raises the thread.
    void countHold();
    void restore(const Scheduling& before) const;

    std::recursive_mutex mutex_;
    // Written only by the holder, under mutex_.
    int holds_ = 0;
    Scheduling before_;
    // 0 once the system refused: holds stop asking.
    std::atomic<int> holderPriority_{kPriority};
    // A holder was raised to holderPriority_.
    std::atomic<bool> holderRaised_{false};
    std::atomic<thread_priority::Setter> setter_{pthread_setschedparam};
};

}  // namespace lr8::app
