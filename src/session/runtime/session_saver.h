#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "json/value.h"
#include "model/storage/key_value_storage.h"
#include "model/storage/project_of_work.h"
#include "session/runtime/hand_over_thread.h"
#include "session/runtime/quit_budget.h"
#include "session/runtime/standard_error.h"
#include "session/runtime/write_notes.h"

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
    // A change in whether the file is written: the system's reason at the
    // first failed save of a streak, nothing at the first save that works
    // after one.
    using Report = std::function<void(const std::optional<std::string>& failure)>;

    // Starts the thread, which reports through `report` (on the saver thread,
    // and never once stop() has returned) and notes each save of the file as
    // `what` in `notes`.
    SessionSaver(std::shared_ptr<model::KeyValueStorage> storage, Report report, WriteNotes notes = {},
                 std::string what = {});
    // stop(quit_budget::kWrites) unless it was stopped.
    ~SessionSaver();
    SessionSaver(const SessionSaver&) = delete;
    SessionSaver& operator=(const SessionSaver&) = delete;

    // Any thread (the session sink runs under the model lock): a newer value
    // replaces one not yet written. `count` is the capture's work count
    // (model/storage/work_count.h) and `project` the project file the work
    // belongs to (none: left as stored); both are stored beside the session
    // in the same write, the count whenever the session or its project file
    // changed. A session counted below the one the store holds is older
    // work, and is not written over it.
    void handOver(json::Value session, std::uint64_t count, std::optional<model::ProjectOfWork> project);

    // Any thread, never waits on the disk: HandOverThread::progress and progressWithin.
    HandOverThread::Progress progress() const { return thread.progress(); }
    HandOverThread::Progress progressWithin(std::chrono::milliseconds bound, Clock::time_point until) const {
        return thread.progressWithin(bound, until);
    }

    // Any thread, never waits on the disk: whether a whole copy on the disk
    // that the next start takes (the file, or the temporary a round wrote
    // whole and has not moved into place) holds the session handed over last,
    // however its round ended: the work is kept though the write did not end.
    bool holdsTheWork() const;

    // Any thread, never waits on the disk: how long the round under way has
    // run (HandOverThread::roundUnderWayFor).
    std::optional<Clock::duration> writingFor() const { return thread.roundUnderWayFor(); }
    std::optional<HandOverThread::RoundUnderWay> writing() const { return thread.roundUnderWay(); }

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
    // Which session was handed last, which one's job has run, and the
    // store's changes once it ran: what the disk must hold for it.
    struct Handed {
        std::atomic<std::uint64_t> last{0};
        std::atomic<std::uint64_t> ran{0};
        std::atomic<std::uint64_t> changesOfRun{0};
        std::atomic<std::uint64_t> lastPrint{0};  // of the work handed last
    };
    const std::shared_ptr<Handed> handed = std::make_shared<Handed>();
    HandOverThread thread;
};

}  // namespace lr8::app
