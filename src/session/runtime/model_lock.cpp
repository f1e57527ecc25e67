/*
 * Wraps a recursive mutex so that a thread's outermost hold runs at real-time priority. Both ways
 * of taking it go through a hold count: its step from 0 raises the thread and remembers the former
 * scheduling, and its return to 0 puts that back. The priority, the setter and the outcome are
 * relaxed atomics, because they are set and read without the mutex.
 */
#include "session/runtime/model_lock.h"

#include <pthread.h>

namespace lr8::app {

bool ModelLock::raiseThisThread(int priority, thread_priority::Setter setter) {
    if (priority <= 0) return false;
    sched_param param{};
    param.sched_priority = priority;
    return setter(pthread_self(), SCHED_FIFO, &param) == 0;
}

void ModelLock::setHolderPriority(int priority, thread_priority::Setter setter) {
    setter_.store(setter, std::memory_order_relaxed);
    holderRaised_.store(false, std::memory_order_relaxed);
    holderPriority_.store(priority, std::memory_order_relaxed);
}

int ModelLock::holdersGot() const {
    const int priority = holderPriority_.load(std::memory_order_relaxed);
    if (priority <= 0) return 0;
    return holderRaised_.load(std::memory_order_relaxed) ? priority : -1;
}

ModelLock::Scheduling ModelLock::raiseForHold() {
    Scheduling before;
    const int priority = holderPriority_.load(std::memory_order_relaxed);
    if (priority <= 0) return before;
    // Read before the raise, since restore needs the former policy and parameters; if the read
    // fails, the thread is not raised.
    if (pthread_getschedparam(pthread_self(), &before.policy, &before.param) != 0) return before;
    // A real-time thread (the timer thread) keeps its own priority.
    if (before.policy == SCHED_FIFO || before.policy == SCHED_RR) return before;
    before.raised = raiseThisThread(priority, setter_.load(std::memory_order_relaxed));
    if (before.raised) {
        holderRaised_.store(true, std::memory_order_relaxed);
    } else {
        // After a refusal, later first holds skip the system calls until setHolderPriority gives a
        // priority again.
        holderPriority_.store(0, std::memory_order_relaxed);
    }
    return before;
}

void ModelLock::restore(const Scheduling& before) const {
    if (before.raised) setter_.load(std::memory_order_relaxed)(pthread_self(), before.policy, &before.param);
}

void ModelLock::lock() {
    mutex_.lock();
    countHold();
}

bool ModelLock::try_lock() {
    if (!mutex_.try_lock()) return false;
    countHold();
    return true;
}

void ModelLock::countHold() {
    // A nested hold must not raise again: it would find SCHED_FIFO and overwrite before_ with
    // raised false, so the last unlock would leave the thread raised.
    if (holds_++ == 0) before_ = raiseForHold();
}

void ModelLock::unlock() {
    const bool last = --holds_ == 0;
    // Copied before the release, because the next holder may overwrite before_ as soon as the
    // mutex is free.
    const Scheduling before = before_;
    mutex_.unlock();
    // Lowered only once released, so that the hold is never preempted.
    if (last) restore(before);
}

}  // namespace lr8::app
