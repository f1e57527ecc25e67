#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace lr8::model {

// One writer per path. Every write of a file the program makes (the storage
// file's save, the recovery copy, the musician's file actions) holds its
// path's turn from the first byte of its temporary "<path>.tmp" to the rename
// that puts it in place, so that no two writes of one file overlap, whatever
// thread asked: two writes through one temporary would put a mixed file in
// place and report it written. The turn goes to the writers of a path in the
// order they asked for it.
//
// A path is known by the file it names (writeTurnKey): the recovery copy and
// the same file opened as the project are one path however they are spelled.

// How long a write waits for another write of its path: no longer than the
// quit waits for the writes (session/runtime/quit_budget.h checks that), so
// that a writer behind one stuck on a hung disk has given up by the time the
// quit names them. A write that has held its path this long counts as stuck:
// a writer that asks behind it gives up at once.
inline constexpr std::chrono::milliseconds kLongestTurnWait{9000};

// What a write on the message thread waits for another write of its file:
// nothing. The window never waits on the disk; a file another write has under
// way is refused at once, saying so. Only scripts, IMPORT and a drag's MIDI
// file write there; the musician's other writes go to threads of their own.
inline constexpr std::chrono::milliseconds kNoTurnWait{0};

class WriteTurn {
public:
    using Clock = std::chrono::steady_clock;

    // Any thread but the audio thread; never while holding a turn (a thread
    // waiting for its own turn would wait its whole bound). Waits for the
    // path's turn no longer than `wait` after the call, nor past the moment
    // the write that holds the path has held it `wait`: nothing then, and
    // `why` (when given) says so in words. The message thread asks with
    // kNoTurnWait. Touches the disk only to resolve the path's
    // folder.
    static std::optional<WriteTurn> take(const std::string& path, std::chrono::milliseconds wait,
                                         std::string* why = nullptr);

    // Any thread, never waits on the disk but to resolve the path: how many
    // writes hold or wait for the path's turn (for a look from outside: a
    // test's probe).
    static int writersOf(const std::string& path);

    WriteTurn(WriteTurn&& other) noexcept;
    WriteTurn& operator=(WriteTurn&&) = delete;
    WriteTurn(const WriteTurn&) = delete;
    WriteTurn& operator=(const WriteTurn&) = delete;
    // Gives the turn to the next writer of the path.
    ~WriteTurn();

private:
    WriteTurn(std::string key, std::uint64_t id) : key(std::move(key)), id(id) {}
    std::string key;
    std::uint64_t id = 0;  // 0: moved from, holds nothing
};

// The name two writes of one file share: the path made absolute, its folder
// with every link, "." and ".." resolved, and the file's own name as given
// (a rename replaces a link itself, not what it points at, and the temporary
// lies beside the link). Where the folder cannot be resolved (it is not there
// yet), the absolute path with "." and ".." taken out lexically.
std::string writeTurnKey(const std::string& path);

}  // namespace lr8::model
