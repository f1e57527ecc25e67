#pragma once

#include <pthread.h>
#include <sched.h>

#include <algorithm>

namespace lr8::app {

// Which of the program's threads preempts which, highest first. Each is a
// real-time priority on the system's scale (1 to 99, SCHED_FIFO or SCHED_RR):
//
//   1. the audio device's callback thread, whatever thread the device calls
//      back on (the engine host raises it on its first callback);
//   2. the chain helpers, which render slot chains while the callback waits
//      for them, so nothing of ours but the callback may preempt them;
//   3. the model lock's holder and the runtime host's timer thread, above
//      every ordinary thread so that a hold lasts only as long as its work,
//      below the audio side so that it never delays a block;
//   4. everything else (message thread, timing monitor, MIDI inputs, file
//      work): ordinary threads.
//
// The code that sets a thread's priority and the comments that rely on the
// order name these constants.
namespace thread_priority {

// JUCE's real-time level (0 to 10) becomes this priority on Linux.
constexpr int fromJuceLevel(int level) { return 1 + 98 * level / 10; }

inline constexpr int kAudioCallbackJuceLevel = 8;
inline constexpr int kChainHelperJuceLevel = 5;

inline constexpr int kAudioCallback = fromJuceLevel(kAudioCallbackJuceLevel);
inline constexpr int kChainHelper = fromJuceLevel(kChainHelperJuceLevel);
inline constexpr int kModelLockHolder = 10;
inline constexpr int kTimerThread = kModelLockHolder;

static_assert(kAudioCallback > kChainHelper && kChainHelper > kModelLockHolder && kModelLockHolder > 0);

// Sets a thread's scheduling as pthread_setschedparam does (0 or an error
// number). Every raise of ours goes through one: the system's, or in tests
// one that grants less.
using Setter = int (*)(pthread_t, int, const sched_param*);

// The priorities the three places get where the system grants real-time
// priorities up to `allowance` (0: none). Each place keeps its own priority
// where it fits; otherwise the callback takes the highest granted and each
// place below runs one lower than the place above it, so that the order
// holds whatever the allowance. 0 is a place with no room: its threads stay
// ordinary (no chain helper starts then, since an ordinary helper would
// hold back the callback that waits for it).
struct Priorities {
    int audioCallback = kAudioCallback;
    int chainHelper = kChainHelper;
    int modelLockHolder = kModelLockHolder;
    bool operator==(const Priorities&) const = default;
};

constexpr Priorities prioritiesFor(int allowance) {
    Priorities granted;
    granted.audioCallback = std::clamp(allowance, 0, kAudioCallback);
    granted.chainHelper = std::clamp(granted.audioCallback - 1, 0, kChainHelper);
    const int above = granted.chainHelper > 0 ? granted.chainHelper : granted.audioCallback;
    granted.modelLockHolder = std::clamp(above - 1, 0, kModelLockHolder);
    return granted;
}

static_assert(prioritiesFor(99) == Priorities{});

// The calling thread's real-time priority; 0 for an ordinary thread.
inline int ofThisThread() {
    int policy = SCHED_OTHER;
    sched_param param{};
    if (pthread_getschedparam(pthread_self(), &policy, &param) != 0) return 0;
    return policy == SCHED_FIFO || policy == SCHED_RR ? param.sched_priority : 0;
}

}  // namespace thread_priority

}  // namespace lr8::app
