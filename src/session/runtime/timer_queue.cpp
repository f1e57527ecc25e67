/*
 * Keeps timers and posted functions and runs them in passes on a clock of its own. Timers sit in a
 * map that has no lock here, while posted functions wait in a vector behind postMutex. runUntil
 * drains that vector first, then picks the earliest due timer again and again, moving `now` to its
 * due time.
 */
#include "session/runtime/timer_queue.h"

#include <cmath>
#include <limits>

namespace lr8::app {

int TimerQueue::add(std::function<void()> callback, double delay, bool repeat) {
    const int id = nextId++;
    const double d = delay > 0 ? delay : 0.0;  // NaN compares false: at once
    timers[id] = Timer{present() + d, std::move(callback), repeat ? d : -1.0};
    if (onNewWork) onNewWork();
    return id;
}

void TimerQueue::clear(int id) { timers.erase(id); }

void TimerQueue::post(std::function<void()> function) {
    {
        std::lock_guard<std::mutex> guard(postMutex);
        posted.push_back(std::move(function));
    }
    if (onNewWork) onNewWork();
}

bool TimerQueue::hasPosted() const {
    std::lock_guard<std::mutex> guard(postMutex);
    return !posted.empty();
}

double TimerQueue::nextDue() const {
    double earliest = std::numeric_limits<double>::infinity();
    for (const auto& entry : timers) earliest = std::fmin(earliest, entry.second.due);
    return earliest;
}

void TimerQueue::runPosted() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> guard(postMutex);
        // Swapped out so that the functions run without the mutex: one that posts again does not
        // deadlock, and what it posts waits for the next pass.
        batch.swap(posted);
    }
    for (auto& function : batch) function();
}

double TimerQueue::present() {
    if (!inPass && clock) now = std::fmax(now, std::fmin(clock(), nextDue()));
    return now;
}

void TimerQueue::runUntil(double t) {
    runPosted();
    inPass = true;
    for (;;) {
        auto next = timers.end();
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            if (it->second.due <= t && (next == timers.end() || it->second.due < next->second.due)) next = it;
        }
        if (next == timers.end()) break;
        Timer& timer = next->second;
        now = timer.due;
        // Copied, since the map entry may be gone before the call ends: a one-shot is erased
        // below, and a callback may clear its own timer.
        std::function<void()> callback = timer.callback;
        if (timer.interval >= 0) {
            // At least 1 ms forward: with a period of 0 the timer would stay due and the loop
            // would never end.
            timer.due += std::fmax(1.0, timer.interval);
        } else {
            timers.erase(next);
        }
        callback();
    }
    inPass = false;
    if (t > now) now = t;
}

}  // namespace lr8::app
