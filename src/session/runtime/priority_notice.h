#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "session/runtime/realtime_grant.h"

namespace lr8::app {

// Says once what every thread got of the program's one real-time grant,
// where any place is short of its own: as soon as the places that start
// with the program (the audio callback, the chain helpers, the sequencer's
// clock, the model lock's holders) have raised their threads. Read by the
// timing monitor, which puts the sentence into timing.log and standard error.
class PriorityNotice {
public:
    // `read` gathers what each place got so far; any thread may call it.
    using Read = std::function<PrioritiesGot()>;

    PriorityNotice(RealtimeGrant grant, Read read) : grant_(grant), read_(std::move(read)) {}

    // Any thread: the sentence, once for the life of the notice; empty
    // before every place has started, where nothing is short, and after.
    std::string take();

private:
    const RealtimeGrant grant_;
    const Read read_;
    std::atomic<bool> said_{false};
};

}  // namespace lr8::app
