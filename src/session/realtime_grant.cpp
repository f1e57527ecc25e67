/*
 * Finds how high a real-time priority this process may take and puts the outcome into words. The
 * probe tries priorities on a thread of its own, so the caller's scheduling stays as it was.
 * prioritiesFor then turns the highest accepted one into the threads' priorities, from which the
 * sentence is built.
 */
#include "session/realtime_grant.h"

#include <future>

namespace lr8::app {

RealtimeGrant probeRealtimeGrant(thread_priority::Setter setter) {
    RealtimeGrant grant;
    grant.setter = setter;
    // get() blocks the caller until the search has ended.
    grant.allowance = std::async(std::launch::async, [setter] {
                          // From an ordinary thread: one started real-time by
                          // its creator may always lower itself.
                          sched_param param{};
                          setter(pthread_self(), SCHED_OTHER, &param);
                          int granted = 0;
                          // Halving relies on the setter accepting every priority below one it
                          // accepts. If the top were 20 and the limit 7, 10 fails, 5 and 7 pass, 8
                          // fails, and 7 is returned.
                          int low = 1;
                          int high = thread_priority::kAudioCallback;
                          while (low <= high) {
                              const int middle = low + (high - low) / 2;
                              param.sched_priority = middle;
                              if (setter(pthread_self(), SCHED_RR, &param) == 0) {
                                  granted = middle;
                                  low = middle + 1;
                              } else {
                                  high = middle - 1;
                              }
                          }
                          return granted;
                      }).get();
    grant.priorities = thread_priority::prioritiesFor(grant.allowance);
    return grant;
}

std::string grantSentence(const RealtimeGrant& grant) {
    const thread_priority::Priorities& p = grant.priorities;
    if (p.audioCallback >= thread_priority::kAudioCallback) return {};
    if (p.audioCallback == 0)
        return "real-time priorities are not granted here: the audio device's thread calls back at the priority it "
               "was started with, no chain helper starts and the sequencer's clock runs as an ordinary thread";
    std::string said = "real-time priorities are granted up to " + std::to_string(grant.allowance) +
                       " here: the audio device's thread calls back at " + std::to_string(p.audioCallback);
    // A priority of 0 gets its own clause, so the sentence can name the callback's priority and
    // still say that no helper starts.
    said += p.chainHelper > 0 ? ", the chain helpers run at " + std::to_string(p.chainHelper)
                              : std::string(", no chain helper starts");
    said += p.modelLockHolder > 0 ? " and the sequencer's clock at " + std::to_string(p.modelLockHolder)
                                  : std::string(" and the sequencer's clock runs as an ordinary thread");
    return said;
}

}  // namespace lr8::app
