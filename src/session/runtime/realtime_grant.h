#pragma once

#include <string>

#include "session/runtime/thread_priorities.h"

namespace lr8::app {

// What the system grants this process of real-time scheduling, asked once
// for the whole program before any of its threads is raised: the highest
// priority a thread may take, up to the audio callback's place (0 where it
// grants none), the priorities that follow for the program's threads
// (thread_priorities.h), and the setter every raise goes through. Every
// place that raises a thread takes its priority from this one answer, so
// that the order of the places holds even where the system would answer
// differently later.
struct RealtimeGrant {
    int allowance = thread_priority::kAudioCallback;
    thread_priority::Priorities priorities;
    thread_priority::Setter setter = pthread_setschedparam;
};

// Asks on a thread of its own, which then ends: the highest priority the
// setter accepts is found by halving the range. Any thread; a few system
// calls and a thread's start.
RealtimeGrant probeRealtimeGrant(thread_priority::Setter setter = pthread_setschedparam);

// What each place got of the grant as its threads were raised: a priority,
// 0 for an ordinary thread, -1 while the place's threads have not started.
struct PrioritiesGot {
    // The device's callback thread, as it runs after the first callback.
    int audioCallback = -1;
    // The error number of a refused raise of the callback's thread (0: none).
    int callbackRefusal = 0;
    // How many chain helpers were to start and how many run at their place.
    int chainHelpersWanted = -1;
    int chainHelpersStarted = 0;
    int sequencerClock = -1;
    // Whoever holds the model lock (the message thread, MIDI inputs, file
    // work) runs at this while it does.
    int modelLockHolders = -1;
};

// Whether every place that starts with the program has raised its threads.
bool allPlacesStarted(const PrioritiesGot& got);

// The sentence that says what every thread got where any place is short of
// its own place in thread_priorities.h (granted less, or refused what was
// granted); empty where every place has its own.
std::string prioritiesSentence(const RealtimeGrant& grant, const PrioritiesGot& got);

}  // namespace lr8::app
