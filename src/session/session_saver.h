#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "json/value.h"
#include "model/storage/key_value_storage.h"

namespace lr8::app {

// The runtime host's saver thread: writes the newest session handed over into
// the settings store and saves the store's file, at least once a second, away
// from the model lock. A save that never ends (a hung mount, a pipe nobody
// reads) holds only this thread: whoever waits for it waits within a bound,
// and a thread that did not end in time is left behind, sharing nothing with
// its owner but the store and its own hand-over.
class SessionSaver {
public:
    static constexpr double kWaitMs = 1000;
    // How long a quit waits for the saver. A round writes a small file and
    // ends in milliseconds; a disk that is busy but working (a flush to the
    // disk behind much other writing) may take seconds. Ten seconds tells
    // stuck from slow with room to spare on a loaded machine, and leaves a
    // SIGTERM's quit well inside the time a logout waits before it kills
    // (90 s where systemd stops the session). The window does not redraw
    // meanwhile: a stuck write costs one such pause at the close, and one
    // more when the program then goes.
    static constexpr std::chrono::milliseconds kQuitWait{10000};

    // A change in whether the file is written: the system's reason at the
    // first failed save of a streak, nothing at the first save that works
    // after one.
    using Report = std::function<void(const std::optional<std::string>& failure)>;

    // Starts the thread, which reports through `report` (on the saver thread,
    // and never once stop() has returned).
    SessionSaver(std::shared_ptr<model::KeyValueStorage> storage, Report report);
    // stop(kQuitWait) unless it was stopped.
    ~SessionSaver();
    SessionSaver(const SessionSaver&) = delete;
    SessionSaver& operator=(const SessionSaver&) = delete;

    // Any thread (the session sink runs under the model lock): a newer value
    // replaces one not yet written.
    void handOver(json::Value session);

    // Message thread: waits, at most `bound`, for the next round to save the
    // file. Nothing when it was written, else the system's reason or, when
    // the round did not end in time, stuckReason(bound).
    std::optional<std::string> keepNow(std::chrono::milliseconds bound);

    // Message thread, once: the thread writes what is pending and ends.
    // False when it did not end within `bound`: it is left behind, still
    // holding the store, and the store must not be saved by anyone else.
    bool stop(std::chrono::milliseconds bound);

    // After stop() returned true: saves the store on the calling thread, a
    // change in whether the file is written going to `report`. Nothing when
    // it was written, else the system's reason.
    std::optional<std::string> saveHere(const Report& report);

    // Why work was not kept when a round did not end within `bound`.
    static std::string stuckReason(std::chrono::milliseconds bound);

private:
    struct Shared;
    static void run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared;
    std::thread thread;
};

}  // namespace lr8::app
