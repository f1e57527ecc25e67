#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "session/runtime/quit_budget.h"

// Work the session cannot keep (notes refused at the safety bound on a
// pattern's notes, a storage file that cannot be written) and what plays are
// said on the page by their caller and on standard error here. Callers may
// hold the model lock or be the message thread, so a line is only queued; the
// runtime host's saver thread writes the queue out within its round, away
// from the lock, so that no caller waits on the stream.
namespace lr8::app {

// Any thread. At most kStandardErrorQueue lines wait; past them the lines
// are counted, and the count is written in their place.
inline constexpr std::size_t kStandardErrorQueue = 64;
void tellStandardError(const std::string& line);

// How many lines wait to be written, or are being written.
std::size_t standardErrorLinesWaiting();

// Writes the waiting lines and empties the queue, waiting at most `patience`
// for standard error to take each line: a pipe nobody reads, or a terminal
// held with Ctrl+S, holds no writer; what it does not take waits for the next
// call. Never with the model lock held: the saver thread, the runtime host's
// shut-down, the program's last lines and tests call it.
void writeStandardErrorLines(std::chrono::milliseconds patience = std::chrono::milliseconds(0));

// The program's last lines at a quit: writeStandardErrorLines with what is
// left of quit_budget::kLastLines, which all of this call's uses in the process
// share (the runtime host's shut-down, then the program's own last words),
// so that the quit's bound holds however many have a last word.
void writeLastStandardErrorLines();

}  // namespace lr8::app
