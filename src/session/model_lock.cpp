#include "session/model_lock.h"

#include <pthread.h>

#include <atomic>

namespace lr8::app {

namespace {
// Once the system refused real-time scheduling, holds stop asking.
std::atomic<bool> refused{false};

bool setThisThread(int policy, const sched_param& param) {
    return pthread_setschedparam(pthread_self(), policy, &param) == 0;
}
}  // namespace

bool ModelLock::raiseThisThread() {
    sched_param param{};
    param.sched_priority = kPriority;
    return setThisThread(SCHED_FIFO, param);
}

ModelLock::Scheduling ModelLock::raiseForHold() {
    Scheduling before;
    if (refused.load(std::memory_order_relaxed)) return before;
    if (pthread_getschedparam(pthread_self(), &before.policy, &before.param) != 0) return before;
    // A real-time thread (the timer thread) keeps its own priority.
    if (before.policy == SCHED_FIFO || before.policy == SCHED_RR) return before;
    before.raised = raiseThisThread();
    if (!before.raised) refused.store(true, std::memory_order_relaxed);
    return before;
}

void ModelLock::restore(const Scheduling& before) {
    if (before.raised) setThisThread(before.policy, before.param);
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
    if (holds_++ == 0) before_ = raiseForHold();
}

void ModelLock::unlock() {
    const bool last = --holds_ == 0;
    const Scheduling before = before_;
    mutex_.unlock();
    // Lowered only once released, so that the hold is never preempted.
    if (last) restore(before);
}

}  // namespace lr8::app
