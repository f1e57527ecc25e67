#pragma once

#include <cstddef>
#include <string>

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

// Writes the waiting lines and empties the queue. Never with the model lock
// held: the saver thread, the runtime host's shut-down and tests call it.
void writeStandardErrorLines();

}  // namespace lr8::app
