#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lr8::app {

// The musician's file actions (Save, Save As, an export, a style, a kept
// sound) written off the window, so that the window, the keys and the clock
// go on while a slow disk takes its time. Whoever hands a write over never
// waits on the disk: the work is captured first (on the message thread,
// under the model lock) and the write gets only its copy.
//
// Each file is written by a thread of its own, started when a write of it is
// handed over and ended when none waits: a write never waits behind a write
// of another file, however long that one hangs (a Save As answered to the
// quit's question begins at once beside a save stuck on a hung mount).
// Writes of one file run one at a time, in the order handed; a write handed
// over while an earlier write of the same file has not begun replaces that
// one: the file gets the newest work once, and both actions hear the outcome
// of the write that ran, the newer first. Each write also holds the file's
// turn (model/storage/write_turn.h), so no other writer of the file (the
// recovery copy's, the storage file's saver) meets it.
// Waits for the threads are bounded: a write that never ends holds only its
// own thread, which is left behind holding nothing of its owner's but its
// writes.
// Idle cost: none; no thread runs while no write waits or runs.
class FileActionWriter {
public:
    using Clock = std::chrono::steady_clock;

    // Runs on the file's thread: nothing when written, else why not.
    using Write = std::function<std::optional<std::string>()>;

    struct Outcome {
        std::uint64_t action = 0;  // the number hand() gave it
        std::string target;
        std::optional<std::string> trouble;
    };

    // `outcomeWaiting` runs on a writing thread as each write ends, to post
    // the taking of the outcomes to the owner's thread; never once stop()
    // has returned.
    explicit FileActionWriter(std::function<void()> outcomeWaiting);
    // stop(0) unless stopped: writes still waiting are written by their
    // threads, left behind.
    ~FileActionWriter();
    FileActionWriter(const FileActionWriter&) = delete;
    FileActionWriter& operator=(const FileActionWriter&) = delete;

    // Any thread, never waits on the disk. `target` is the path the write
    // puts in place, as the file actions name it, so that only a write of
    // the same file waits behind it or replaces it. Returns the action's
    // number, counting from 1. A thread that cannot be started for it ends
    // the action at once, not written, saying why.
    std::uint64_t hand(std::string target, Write write);

    // Any thread: the outcomes since the last call, oldest first.
    std::vector<Outcome> takeOutcomes();

    // Any thread, never waits on the disk: the targets handed over and not
    // yet written, each once, in the order their oldest write was handed.
    std::vector<std::string> unwritten() const;

    // A file whose writes did not end in time: its write under way had run
    // the bound (`began`), with a later write of it waiting behind that one
    // (`laterWaits`), or its write had not begun when the time ran out.
    struct Stuck {
        std::string target;
        bool began = true;
        bool laterWaits = false;
        bool operator==(const Stuck&) const = default;
    };
    // Any thread, never waits. Whether every write handed over has ended;
    // a file whose write under way has run `bound`, or that is not written
    // by `until`, counts as ended and not written: `stuck` then names those,
    // in the order unwritten() gives.
    struct Progress {
        bool ended = true;
        std::vector<Stuck> stuck;
    };
    Progress progressWithin(std::chrono::milliseconds bound, Clock::time_point until) const;

    // Owner's thread, once: the threads write what waits and end. False
    // when they did not end before each write under way had run `bound`,
    // or by `until`: those still writing are left behind. `stuck` (when
    // given) then receives the files not written, as progressWithin names them.
    bool stop(std::chrono::milliseconds bound, Clock::time_point until = Clock::time_point::max(),
              std::vector<Stuck>* stuck = nullptr);

    // Why a stuck file was not written, in words: "did not finish" only for
    // a write that began.
    static std::string reasonFor(const Stuck& stuck, std::chrono::milliseconds bound);

private:
    struct Shared;
    static void run(const std::shared_ptr<Shared>& shared, const std::string& target);

    std::shared_ptr<Shared> shared;
    bool stopped = false;
};

}  // namespace lr8::app
