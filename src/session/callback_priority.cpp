/*
 * Raises the calling thread to the wanted real-time priority and keeps any error for another
 * caller to report. The two sides share only atomics, so check takes no lock.
 */
#include "session/callback_priority.h"

#include <cstring>

namespace lr8::app {

void CallbackPriority::check() {
    checked_.store(true, std::memory_order_release);
    const int wanted = priority_.load(std::memory_order_relaxed);
    if (wanted <= 0) return;
    int policy = SCHED_OTHER;
    sched_param param{};
    if (pthread_getschedparam(pthread_self(), &policy, &param) != 0) return;
    const bool realtime = policy == SCHED_FIFO || policy == SCHED_RR;
    // A thread already at or above the wanted priority is left alone, never lowered.
    if (realtime && param.sched_priority >= wanted) return;
    sched_param raised{};
    raised.sched_priority = wanted;
    // Round-robin, as JUCE starts its real-time threads (the null output's).
    const int error = setter_(pthread_self(), realtime ? policy : SCHED_RR, &raised);
    if (error != 0) refusal_.store(error, std::memory_order_release);
}

std::string CallbackPriority::takeRefusal() {
    const int error = refusal_.load(std::memory_order_acquire);
    // The error is tested first, so asking before a refusal does not use up the single report.
    if (error == 0 || said_.exchange(true)) return {};
    return std::string("the audio device's thread could not be raised to real-time priority (") + std::strerror(error) +
           "); it calls back at the priority it was started with";
}

}  // namespace lr8::app
