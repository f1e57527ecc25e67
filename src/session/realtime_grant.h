#pragma once

#include <string>

#include "session/thread_priorities.h"

namespace lr8::app {

// What the system grants this process of real-time scheduling, asked once:
// the highest priority a thread may take, up to the audio callback's place
// (0 where it grants none), the priorities that follow for the program's
// threads (thread_priorities.h), and the setter every raise goes through.
struct RealtimeGrant {
    int allowance = thread_priority::kAudioCallback;
    thread_priority::Priorities priorities;
    thread_priority::Setter setter = pthread_setschedparam;
};

// Asks on a thread of its own, which then ends: the highest priority the
// setter accepts is found by halving the range. Any thread; a few system
// calls and a thread's start.
RealtimeGrant probeRealtimeGrant(thread_priority::Setter setter = pthread_setschedparam);

// The sentence that says what was granted where the audio callback does not
// get its own place; empty where it does.
std::string grantSentence(const RealtimeGrant& grant);

}  // namespace lr8::app
