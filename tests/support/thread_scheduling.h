#pragma once

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <ostream>

namespace lr8::test {

// A thread's scheduling: its policy and real-time priority (0 when ordinary).
struct Scheduling {
    int policy = SCHED_OTHER;
    int priority = 0;
    bool operator==(const Scheduling&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Scheduling& s) {
    const char* name = s.policy == SCHED_FIFO ? "FIFO" : s.policy == SCHED_RR ? "RR" : "ordinary";
    return out << name << " " << s.priority;
}

inline constexpr Scheduling kOrdinary{SCHED_OTHER, 0};

// Of the thread with that id; 0 for the caller.
inline Scheduling schedulingOf(pid_t thread = 0) {
    Scheduling s;
    s.policy = sched_getscheduler(thread);
    sched_param param{};
    sched_getparam(thread, &param);
    s.priority = param.sched_priority;
    return s;
}

// The system's real-time allowance, shimmed for the setters that take the
// system's place: priorities up to the allowance are granted, and set for
// real; above it they are refused, as an rtprio limit refuses a user without
// the privilege. 0 grants none.
inline std::atomic<int> realtimeAllowance{0};

inline int grantUpToTheAllowance(pthread_t thread, int policy, const sched_param* param) {
    const bool realtime = policy == SCHED_FIFO || policy == SCHED_RR;
    if (realtime && param->sched_priority > realtimeAllowance.load()) return EPERM;
    return pthread_setschedparam(thread, policy, param);
}

// Whether this system lets the shim grant every priority (1 to 99), asked on
// a thread of its own, which ends with the answer.
inline bool everyRealtimePriorityGrantedHere() {
    return std::async(std::launch::async,
                      [] {
                          sched_param param{};
                          param.sched_priority = sched_get_priority_max(SCHED_RR);
                          return pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0;
                      })
        .get();
}

}  // namespace lr8::test
