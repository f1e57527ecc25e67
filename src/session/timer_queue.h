#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace lr8::app {

// Timers by increasing id with due times in ms on the queue's own clock. The
// queue never reads a clock: whoever drives it says what time it is. Every
// call but post runs under the application object's lock; post may come from
// any thread.
class TimerQueue {
public:
    struct Timer {
        double due = 0;
        std::function<void()> callback;
        double interval = -1;  // repeat period in ms; -1 for a one-shot
    };

    // Returns the new timer's id (ids start at 1 and are never reused). A
    // delay that is not above 0, NaN included, is due at once.
    int add(std::function<void()> callback, double delay, bool repeat);
    int setTimeout(std::function<void()> callback, double delay) { return add(std::move(callback), delay, false); }
    int setInterval(std::function<void()> callback, double period) { return add(std::move(callback), period, true); }
    // Removes the timer; an unknown id, 0 included, does nothing.
    void clear(int id);

    // Any thread: queues a function for the start of the next pass.
    void post(std::function<void()> function);
    void runPosted();

    // One pass up to time t: the posted functions, then every due timer in
    // order of due time (ties by lowest id), each seeing `now` at its own due
    // time; `now` never goes back.
    void runUntil(double t);
    // One pass up to now + ms, for offline playback.
    void advance(double ms) { runUntil(now + ms); }

    bool has(int id) const { return timers.count(id) != 0; }
    std::size_t size() const { return timers.size(); }

    double base = 1700000000000.0;  // wall-clock ms since 1970 at queue time 0
    double now = 0;                 // the queue's current time in ms

private:
    std::mutex postMutex;
    std::vector<std::function<void()>> posted;
    std::map<int, Timer> timers;
    int nextId = 1;
};

}  // namespace lr8::app
