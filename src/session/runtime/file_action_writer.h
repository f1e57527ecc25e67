#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lr8::app {

// The musician's file actions (Save, Save As, an export, a style, a kept
// sound) written on a thread of their own, so that the window, the keys and
// the clock go on while a slow disk takes its time. Whoever hands a write
// over never waits on the disk: the work is captured first (on the message
// thread, under the model lock) and the write gets only its copy.
//
// Writes run one at a time, oldest first; each write of a file holds the
// file's turn (model/storage/write_turn.h) on this thread, so a file is never
// written by two at once, whoever else writes it (the recovery copy's writer,
// the storage file's saver). A write handed over for a target whose earlier
// write has not begun replaces that one: the file gets the newest work once,
// and both actions hear the outcome of the write that ran, the newer first.
// Waits for the thread are bounded: a write that never ends (a hung mount)
// holds only this thread, which is then left behind holding nothing of its
// owner's but its writes.
// Idle cost: none; the thread sleeps until a write is handed over or it is
// stopped, with no timer and no wake-ups.
class FileActionWriter {
public:
    using Clock = std::chrono::steady_clock;

    // Runs on the writer's thread: nothing when written, else why not.
    using Write = std::function<std::optional<std::string>()>;

    struct Outcome {
        std::uint64_t action = 0;  // the number hand() gave it
        std::string target;
        std::optional<std::string> trouble;
    };

    // `outcomeWaiting` runs on the writer's thread as each write ends, to
    // post the taking of the outcomes to the owner's thread; never once
    // stop() has returned.
    explicit FileActionWriter(std::function<void()> outcomeWaiting);
    // stop(0) unless stopped: writes still waiting are written by the
    // thread, left behind.
    ~FileActionWriter();
    FileActionWriter(const FileActionWriter&) = delete;
    FileActionWriter& operator=(const FileActionWriter&) = delete;

    // Any thread, never waits on the disk. `target` is the path the write
    // puts in place, as the file actions name it, so that only a write of
    // the same file replaces one not begun. Returns the action's number,
    // counting from 1.
    std::uint64_t hand(std::string target, Write write);

    // Any thread: the outcomes since the last call, oldest first.
    std::vector<Outcome> takeOutcomes();

    // Any thread, never waits on the disk: the targets handed over and not
    // yet written (the one being written first), each once.
    std::vector<std::string> unwritten() const;

    // Any thread, never waits. Whether every write handed over has ended;
    // one that has run `bound`, or is not written by `until`, counts as
    // ended and not written: `stuck` then names the targets still unwritten.
    struct Progress {
        bool ended = true;
        std::vector<std::string> stuck;
    };
    Progress progressWithin(std::chrono::milliseconds bound, Clock::time_point until) const;

    // Owner's thread, once: the thread writes what waits and ends. False
    // when it did not end before the write under way had run `bound`, or by
    // `until`: it is left behind, still writing.
    bool stop(std::chrono::milliseconds bound, Clock::time_point until = Clock::time_point::max());

private:
    struct Shared;
    static void run(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared;
    std::thread thread;
};

}  // namespace lr8::app
