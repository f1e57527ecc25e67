#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace lr8::app {

// Timers by increasing id with due times in ms on the queue's own clock.
// Whoever drives the queue says what time it is; a driver that sleeps between
// passes also lends its clock, so that work booked between passes counts from
// the present rather than from the last pass. Every call but post and
// hasPosted runs under the application object's lock; post may come from any
// thread.
class TimerQueue {
public:
    struct Timer {
        double due = 0;
        std::function<void()> callback;
        double interval = -1;  // repeat period in ms; -1 for a one-shot
    };

    // Returns the new timer's id (ids start at 1 and are never reused). A
    // delay that is not above 0, NaN included, is due at once. Inside a pass
    // the delay counts from `now`, the running timer's due time; between
    // passes from the present.
    int add(std::function<void()> callback, double delay, bool repeat);
    int setTimeout(std::function<void()> callback, double delay) { return add(std::move(callback), delay, false); }
    int setInterval(std::function<void()> callback, double period) { return add(std::move(callback), period, true); }
    // Removes the timer; an unknown id, 0 included, does nothing.
    void clear(int id);

    // Any thread: queues a function for the start of the next pass.
    void post(std::function<void()> function);
    void runPosted();
    // Any thread: whether a posted function waits for a pass.
    bool hasPosted() const;
    // The earliest due time of any timer; infinity when there is none.
    double nextDue() const;

    // Called by add (under the application object's lock) and by post (from
    // any thread), so that whoever drives the queue can sleep until the next
    // due time and still hear of earlier work. Set before any thread runs.
    std::function<void()> onNewWork;

    // One pass up to time t: the posted functions, then every due timer in
    // order of due time (ties by lowest id), each seeing `now` at its own due
    // time; `now` never goes back.
    void runUntil(double t);
    // One pass up to now + ms, for offline playback.
    void advance(double ms) { runUntil(now + ms); }

    // The queue's time as work booked now should see it: `now` inside a pass;
    // between passes `now` is first brought up to the driver's clock, but
    // never past a due time that has not run yet.
    double present();

    bool has(int id) const { return timers.count(id) != 0; }
    std::size_t size() const { return timers.size(); }

    double base = 1700000000000.0;  // wall-clock ms since 1970 at queue time 0
    double now = 0;                 // the queue's current time in ms
    // The driver's clock on the queue's time line; none offline, where the
    // queue's time moves only with runUntil. Set before any thread runs.
    std::function<double()> clock;

private:
    mutable std::mutex postMutex;
    std::vector<std::function<void()>> posted;
    std::map<int, Timer> timers;
    int nextId = 1;
    bool inPass = false;
};

}  // namespace lr8::app
