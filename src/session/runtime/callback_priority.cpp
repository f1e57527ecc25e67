/*
 * Raises the calling thread to the wanted real-time priority where it runs lower, and stores the
 * result for other threads.
 */
#include "session/runtime/callback_priority.h"

#include <algorithm>

namespace lr8::app {

void CallbackPriority::check() {
    // Set before anything can fail, so a refusal is not retried on every callback, only after
    // rearm().
    checked_.store(true, std::memory_order_release);
    int policy = SCHED_OTHER;
    sched_param param{};
    if (pthread_getschedparam(pthread_self(), &policy, &param) != 0) return;
    const bool realtime = policy == SCHED_FIFO || policy == SCHED_RR;
    const int running = realtime ? param.sched_priority : 0;
    const int wanted = priority_.load(std::memory_order_relaxed);
    int error = 0;
    if (wanted > 0 && running < wanted) {
        sched_param raised{};
        raised.sched_priority = wanted;
        // Round-robin, as JUCE starts its real-time threads (the null output's).
        error = setter_(pthread_self(), realtime ? policy : SCHED_RR, &raised);
    }
    refusal_.store(error, std::memory_order_release);
    // With 5 wanted and 8 running, nothing is raised and got_ is 8.
    got_.store(error == 0 ? std::max(wanted, running) : running, std::memory_order_release);
}

}  // namespace lr8::app
