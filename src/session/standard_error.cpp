/*
 * Collects lines under one mutex and prints them in batches. A batch is swapped out of the queue
 * and printed with the mutex released, while the writing count keeps it visible to
 * standardErrorLinesWaiting.
 */
#include "session/standard_error.h"

#include <iostream>
#include <mutex>
#include <vector>

namespace lr8::app {
namespace {

struct WaitingLines {
    std::mutex mutex;
    std::vector<std::string> lines;
    std::size_t dropped = 0;
    std::size_t writing = 0;  // taken from the queue, not written yet
};

// Never destroyed: a saver left behind stuck (session_saver.h) may write
// its lines while the program's statics go at exit.
WaitingLines& waiting() {
    static WaitingLines& queue = *new WaitingLines;
    return queue;
}

}  // namespace

void tellStandardError(const std::string& line) {
    WaitingLines& queue = waiting();
    const std::lock_guard<std::mutex> guard(queue.mutex);
    // If 70 lines arrive between two writes, 64 are printed, followed by a count of 6 left out.
    if (queue.lines.size() < kStandardErrorQueue) queue.lines.push_back(line);
    else ++queue.dropped;
}

std::size_t standardErrorLinesWaiting() {
    WaitingLines& queue = waiting();
    const std::lock_guard<std::mutex> guard(queue.mutex);
    return queue.lines.size() + queue.dropped + queue.writing;
}

void writeStandardErrorLines() {
    WaitingLines& queue = waiting();
    std::vector<std::string> lines;
    std::size_t dropped = 0;
    {
        const std::lock_guard<std::mutex> guard(queue.mutex);
        lines.swap(queue.lines);
        std::swap(dropped, queue.dropped);
        queue.writing += lines.size() + dropped;
    }
    for (const std::string& line : lines) std::cerr << line << '\n';
    if (dropped > 0) std::cerr << dropped << " more such lines left out\n";
    // dropped grows only while the queue is full, so a count never comes without lines to flush.
    if (!lines.empty()) std::cerr.flush();
    const std::lock_guard<std::mutex> guard(queue.mutex);
    // Subtracts this batch instead of setting 0, since another thread may be writing its own.
    queue.writing -= lines.size() + dropped;
}

}  // namespace lr8::app
