#pragma once

#include <chrono>
#include <climits>
#include <cstddef>
#include <optional>
#include <string>

namespace lr8::app::quit_deadline {

// The last guard of the quit's bound (quit_budget::kBound). The quit's
// own path ends within the bound whatever the disk does: the files are
// written on threads of their own, which are waited for no longer than the
// bound allows. Should something hold the message thread past it all the
// same (a call that never returns), the process ends at the bound: it
// removes the lock files and pipes of the one copy per user, as every other
// end does, says on standard error that it could not make sure the work was
// kept, and ends with status 1. The program disarms it once the work is
// kept, so it never speaks of kept work.
//
// Only the program enables it: a test process that plays a quit goes on.

// Main thread, at start, before any quit can begin.
void enable();

// Message thread, at start: a file the bound's end removes (a lock file or
// pipe this copy holds), in the order given. Up to kMostFiles, each shorter
// than PATH_MAX; the paths are copied, so that the end removes them without
// allocating.
inline constexpr int kMostFiles = 8;
void removeAtTheEnd(const std::string& path);
// Message thread: the files are no longer this copy's to remove (their owner
// removes them now, and a later copy may make its own there).
void forgetFiles();

// Any thread, and safe in a signal handler (a quit signal's arms it): a quit
// begins now, unless one is already under way.
void arm();

// When the quit under way began (its first arm since the last disarm); none
// while no quit is under way.
std::optional<std::chrono::steady_clock::time_point> began();

// Message thread: the quit waits for the musician's answer, which is theirs
// to take time over; or the work is kept, and what is left of the quit is
// bounded of its own.
void disarm();

// Any thread, never waits: a write of the work under way, which the bound's
// end names when it has not ended by then ("the project file <path>"), so
// that the last line says what may not be kept. Up to kMostWrites at once,
// each said in at most kWriteTextBytes; the slot to end it with, or -1 when
// none is free (the write is then not named).
inline constexpr int kMostWrites = 8;
inline constexpr std::size_t kWriteTextBytes = PATH_MAX + 64;
int writeBegins(const std::string& what);
// Any thread: the write in the slot ended (-1 does nothing).
void writeEnded(int slot);

// What the process says as the bound ends it; then, for each write under
// way, kNotKnownWritten and what it writes, one a line.
inline constexpr char kEndedLine[] =
    "Lyrane 8 ended without making sure the work was kept: something held its quit past the 10 s bound\n";
inline constexpr char kNotKnownWritten[] = "Lyrane 8 could not make sure this was written: ";

}  // namespace lr8::app::quit_deadline
