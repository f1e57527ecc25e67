/*
 * Runs callbacks in due order on a clock that moves only as far as a pass takes it. runUntil
 * searches for the earliest due timer afresh after each callback, so timers a callback adds or
 * clears count within the same pass.
 */
#include "session/timer_queue.h"

#include <cmath>

namespace lr8::app {

int TimerQueue::add(std::function<void()> callback, double delay, bool repeat) {
    const int id = nextId++;
    const double d = delay > 0 ? delay : 0.0;  // NaN compares false: at once
    timers[id] = Timer{now + d, std::move(callback), repeat ? d : -1.0};
    return id;
}

void TimerQueue::clear(int id) { timers.erase(id); }

void TimerQueue::post(std::function<void()> function) {
    std::lock_guard<std::mutex> guard(postMutex);
    posted.push_back(std::move(function));
}

void TimerQueue::runPosted() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> guard(postMutex);
        // Swapped out so the functions run unlocked: one may post again without deadlock, and that
        // waits for the next pass.
        batch.swap(posted);
    }
    for (auto& function : batch) function();
}

void TimerQueue::runUntil(double t) {
    runPosted();
    for (;;) {
        auto next = timers.end();
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            if (it->second.due <= t && (next == timers.end() || it->second.due < next->second.due)) next = it;
        }
        if (next == timers.end()) break;
        Timer& timer = next->second;
        now = timer.due;
        // A copy, as a one-shot is erased before it runs and a callback may clear its own timer.
        std::function<void()> callback = timer.callback;
        if (timer.interval >= 0) {
            // At least 1 ms on, or a repeat period of 0 would keep this loop from ending.
            timer.due += std::fmax(1.0, timer.interval);
        } else {
            timers.erase(next);
        }
        callback();
    }
    if (t > now) now = t;
}

}  // namespace lr8::app
