#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace lr8::app {

// A thread of its own that writes what is handed to it, so that whoever hands
// work over never waits on the disk: the storage file's saver and the
// recovery copy's writer are each one of these. The newest work handed over
// replaces work not yet begun, and one round runs at a time, so a file is
// never written by two rounds at once. Waits for it are bounded: a write that
// never ends (a hung mount, a pipe nobody reads) holds only this thread, and
// a thread that did not end in time is left behind, holding nothing of its
// owner's but what its round and its jobs hold.
class HandOverThread {
public:
    using Clock = std::chrono::steady_clock;

    // Work handed over, run on the thread: writes what it holds. Nothing when
    // it was written, else the system's reason.
    using Job = std::function<std::optional<std::string>()>;
    // One round, on the thread: runs the newest job handed over since the
    // last round (empty when none came: the round was asked for, came at a
    // stop or by the clock) and whatever else the owner writes every round.
    using Round = std::function<std::optional<std::string>(Job job)>;
    struct RoundEnd {
        std::uint64_t job = 0;  // the number handOver gave the job the round ran; 0: none
        std::optional<std::string> trouble;
    };
    // After every round, on the thread, with the hand-over's lock held: never
    // called once stop() has returned, nor by a thread left behind.
    using Report = std::function<void(const RoundEnd&)>;

    // Starts the thread. Without `roundEvery` a round comes only for work
    // handed over, a round asked for and the stop, so an idle thread never
    // wakes; with it, at least that often.
    HandOverThread(Round round, Report report, std::optional<std::chrono::milliseconds> roundEvery = std::nullopt);
    // A thread whose rounds run the job handed over and nothing else (the
    // recovery copy's writer, the timing log's).
    explicit HandOverThread(Report report = nullptr);
    // One not stopped is left behind at once: it makes its last round and ends.
    ~HandOverThread();
    HandOverThread(const HandOverThread&) = delete;
    HandOverThread& operator=(const HandOverThread&) = delete;

    // Any thread, never waits on the disk: a newer job replaces one not yet
    // begun (which is then destroyed on the calling thread, outside the
    // lock). Returns the job's number, counting from 1.
    std::uint64_t handOver(Job job);

    // Waits for a round begun after this call (one is asked for) to end, no
    // longer than until the round under way, or the next, has run `bound`,
    // nor past `until` (a quit's end). Nothing when it wrote, else its
    // reason or, when it did not end in time, stuckReason(bound).
    std::optional<std::string> keepNow(std::chrono::milliseconds bound,
                                       Clock::time_point until = Clock::time_point::max());

    // Waits, with the same bounds, until the work handed over before this
    // call is written: nothing at once when it is. Nothing when the last
    // job's round wrote, else its reason or stuckReason(bound).
    std::optional<std::string> waitForHanded(std::chrono::milliseconds bound,
                                             Clock::time_point until = Clock::time_point::max());

    // Any thread, never waits on the disk: whether every job handed over has
    // had its round, and what the last one's round found.
    struct Progress {
        bool written = true;                 // no job waits or is being written
        std::optional<std::string> trouble;  // of the last job's round, once written
    };
    Progress progress() const;
    // The same, for a wait that ends at a bound: work whose round (or the
    // round under way before it) has run `bound`, or is not written by
    // `until`, counts as done and not written, for stuckReason(bound).
    Progress progressWithin(std::chrono::milliseconds bound, Clock::time_point until) const;

    // Any thread, never waits on the disk: how long the round under way has
    // run; nothing between rounds. A round that writes takes milliseconds on
    // a disk that answers.
    std::optional<Clock::duration> roundUnderWayFor() const;
    // The same, with which round it is (counting from 1): one write, however
    // long it runs.
    struct RoundUnderWay {
        std::uint64_t round = 0;
        Clock::duration runFor{};
    };
    std::optional<RoundUnderWay> roundUnderWay() const;

    // The thread makes one more round, begun after this call, so that what
    // was handed over before it is written, and ends. False when it did not
    // end before its round under way, or its last, had run `bound`, or by
    // `until`: it is left behind, still holding what its round holds. Called
    // again, it only says whether the thread had ended.
    bool stop(std::chrono::milliseconds bound, Clock::time_point until = Clock::time_point::max());

    // Why work was not kept when a round did not end within `bound`.
    static std::string stuckReason(std::chrono::milliseconds bound);

private:
    struct Shared;
    static void run(const std::shared_ptr<Shared>& shared);
    // With the guard held: waits until `done` holds (true) or the round under
    // way, else the one the wait began before, has run `bound`, or `until`
    // came (false).
    template <typename Done>
    bool waitForRounds(std::unique_lock<std::mutex>& guard, std::chrono::milliseconds bound, Clock::time_point until,
                       Done done);

    std::shared_ptr<Shared> shared;
    std::thread thread;
};

}  // namespace lr8::app
