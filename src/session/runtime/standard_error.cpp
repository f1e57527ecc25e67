#include "session/runtime/standard_error.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iterator>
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

// Whether standard error takes more within `patience`. Only a pipe or a
// terminal can refuse; anything else, a file or no standard error at all,
// counts as taking it (a write then says what it can).
bool takesMore(std::chrono::milliseconds patience) {
    pollfd out{STDERR_FILENO, POLLOUT, 0};
    int ready = 0;
    while ((ready = ::poll(&out, 1, static_cast<int>(patience.count()))) < 0 && errno == EINTR) {
    }
    return ready != 0;
}

// The text whole, or false once standard error does not take the rest in
// time. A line of a few hundred bytes goes in one piece into a pipe with room.
bool writeWithin(const std::string& text, std::chrono::milliseconds patience) {
    for (std::size_t done = 0; done < text.size();) {
        if (!takesMore(patience)) return false;
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;  // nowhere to write: nothing more can be done
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void tellStandardError(const std::string& line) {
    WaitingLines& queue = waiting();
    const std::lock_guard<std::mutex> guard(queue.mutex);
    if (queue.lines.size() < kStandardErrorQueue)
        queue.lines.push_back(line);
    else
        ++queue.dropped;
}

std::size_t standardErrorLinesWaiting() {
    WaitingLines& queue = waiting();
    const std::lock_guard<std::mutex> guard(queue.mutex);
    return queue.lines.size() + queue.dropped + queue.writing;
}

void writeStandardErrorLines(std::chrono::milliseconds patience) {
    WaitingLines& queue = waiting();
    std::vector<std::string> lines;
    std::size_t dropped = 0;
    {
        const std::lock_guard<std::mutex> guard(queue.mutex);
        lines.swap(queue.lines);
        std::swap(dropped, queue.dropped);
        queue.writing += lines.size() + dropped;
    }
    std::size_t written = 0;
    while (written < lines.size() && writeWithin(lines[written] + '\n', patience)) ++written;
    const bool countSaid =
        dropped == 0 ||
        (written == lines.size() && writeWithin(std::to_string(dropped) + " more such lines left out\n", patience));
    const std::lock_guard<std::mutex> guard(queue.mutex);
    queue.writing -= lines.size() + dropped;
    // What standard error did not take goes back before what came meanwhile.
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(written));
    lines.insert(lines.end(), std::make_move_iterator(queue.lines.begin()), std::make_move_iterator(queue.lines.end()));
    if (lines.size() > kStandardErrorQueue) {
        queue.dropped += lines.size() - kStandardErrorQueue;
        lines.resize(kStandardErrorQueue);
    }
    queue.lines = std::move(lines);
    if (!countSaid) queue.dropped += dropped;
}

void writeLastStandardErrorLines() {
    using Clock = std::chrono::steady_clock;
    static std::atomic<Clock::rep> leftTicks{Clock::duration(quit_budget::kLastLines).count()};
    const Clock::duration left(std::max<Clock::rep>(leftTicks.load(), 0));
    const Clock::time_point began = Clock::now();
    writeStandardErrorLines(std::chrono::duration_cast<std::chrono::milliseconds>(left));
    leftTicks -= (Clock::now() - began).count();
}

}  // namespace lr8::app
