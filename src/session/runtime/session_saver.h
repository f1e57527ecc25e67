#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "json/value.h"
#include "model/storage/key_value_storage.h"
#include "session/runtime/hand_over_thread.h"
#include "session/runtime/standard_error.h"

namespace lr8::app {

// The runtime host's saver thread: writes the newest session handed over into
// the settings store and saves the store's file, at least once a second, away
// from the model lock. A save that never ends (a hung mount, a pipe nobody
// reads) holds only this thread: whoever waits for it waits within a bound,
// and a thread that did not end in time is left behind, sharing nothing with
// its owner but the store and its own hand-over.
class SessionSaver {
public:
    using Clock = HandOverThread::Clock;
    // A round at least this often, so a session handed over is written soon.
    static constexpr std::chrono::milliseconds kRoundEvery{1000};
    // How long a quit, however it came (the window, a signal), waits in all:
    // for the saver, then for standard error to take the last lines
    // (kLastLinesPatience of it). A round writes a small file and ends in
    // milliseconds; a disk that is busy but working (a flush to the disk
    // behind much other writing) may take seconds. Ten seconds tells stuck
    // from slow with room to spare on a loaded machine, and leaves a
    // SIGTERM's quit well inside the time a logout waits before it kills
    // (90 s where systemd stops the session). The window does not redraw
    // while the close waits.
    static constexpr std::chrono::milliseconds kQuitWait{10000};
    // What the quit's own path keeps of its bound after the last lines: the
    // shut-down's last steps, so that it has ended (or asked) before the
    // bound's last guard, which ends the process at kQuitWait, could.
    static constexpr std::chrono::milliseconds kQuitEndMargin{500};
    // Of that, what the writes are given: in all, from the quit's start, for
    // the close's keep, the shut-down's stop and the last write, which the
    // thread makes, so that a disk slow at each of them is waited for once.
    // Nor is a round waited for longer than this after it began, however
    // many wait for it in turn, so a write found stuck before a question to
    // the musician holds the quit no longer after the answer.
    static constexpr std::chrono::milliseconds kSaverQuitWait = kQuitWait - kLastLinesPatience - kQuitEndMargin;
    // What the shut-down's last round is given past that, when it is asked
    // for only then.
    static constexpr std::chrono::milliseconds kLastRoundGrace{200};

    // A change in whether the file is written: the system's reason at the
    // first failed save of a streak, nothing at the first save that works
    // after one.
    using Report = std::function<void(const std::optional<std::string>& failure)>;

    // Starts the thread, which reports through `report` (on the saver thread,
    // and never once stop() has returned).
    SessionSaver(std::shared_ptr<model::KeyValueStorage> storage, Report report);
    // stop(kSaverQuitWait) unless it was stopped.
    ~SessionSaver();
    SessionSaver(const SessionSaver&) = delete;
    SessionSaver& operator=(const SessionSaver&) = delete;

    // Any thread (the session sink runs under the model lock): a newer value
    // replaces one not yet written. `count` is the capture's work count
    // (model/storage/work_count.h), stored beside the session in the same
    // write whenever the session's text changed.
    void handOver(json::Value session, std::uint64_t count);

    // Any thread, never waits on the disk: HandOverThread::progressWithin.
    HandOverThread::Progress progressWithin(std::chrono::milliseconds bound, Clock::time_point until) const {
        return thread.progressWithin(bound, until);
    }

    // Message thread: waits for the next round to save the file, no longer
    // than until the round under way, or the next, has run `bound`, nor past
    // `until` (a quit's end). Nothing when it was written, else the system's
    // reason or, when the round did not end in time, stuckReason(bound).
    std::optional<std::string> keepNow(std::chrono::milliseconds bound,
                                       Clock::time_point until = Clock::time_point::max());

    // Message thread, once: the thread makes one more round, begun after
    // this call, so that what was handed over before it is written, and
    // ends. False when it did not end before its round under way, or its
    // last, had run `bound`, or by `until`: it is left behind, still holding
    // the store, and the store must not be saved by anyone else.
    bool stop(std::chrono::milliseconds bound, Clock::time_point until = Clock::time_point::max());

    // Why work was not kept when a round did not end within `bound`.
    static std::string stuckReason(std::chrono::milliseconds bound) { return HandOverThread::stuckReason(bound); }

private:
    const std::shared_ptr<model::KeyValueStorage> storage;
    HandOverThread thread;
};

}  // namespace lr8::app
