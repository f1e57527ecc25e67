#include "model/storage/write_turn.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>

#include "json/number_text.h"

namespace lr8::model {

namespace {

namespace fs = std::filesystem;
using Clock = WriteTurn::Clock;

// The writers of every path being written, each path's in the order they
// asked; the first holds the turn. Held only to look and to queue, never
// across a write.
struct Turns {
    struct Writer {
        std::uint64_t id = 0;
        Clock::time_point since;  // asked for the turn; once first, took it
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, std::deque<Writer>> lines;
    std::uint64_t lastId = 0;

    // The writer goes, holding the turn or giving up waiting; the next
    // writer of the path holds it from now.
    void leave(const std::string& key, std::uint64_t id) {
        const auto line = lines.find(key);
        if (line == lines.end()) return;
        std::deque<Writer>& writers = line->second;
        const bool held = writers.front().id == id;
        writers.erase(std::remove_if(writers.begin(), writers.end(), [id](const Writer& w) { return w.id == id; }),
                      writers.end());
        if (writers.empty()) {
            lines.erase(line);
        } else if (held) {
            writers.front().since = Clock::now();
        }
        changed.notify_all();
    }
};

// Never destroyed: a writer thread left behind by a quit may still give its
// turn back while the program's statics go.
Turns& turns() {
    static Turns* const all = new Turns;
    return *all;
}

std::string waitText(std::chrono::milliseconds wait) {
    if (wait.count() <= 0) return "another write of the file is under way";
    return "another write of the file did not finish within " +
           json::numberToString(static_cast<double>(wait.count()) / 1000) + " s";
}

}  // namespace

std::string writeTurnKey(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(fs::path(path), error);
    if (error) absolute = fs::path(path);
    // ".." after a link is the link's target's parent: the folder is resolved
    // as the system resolves it, not by taking names out of the text.
    const fs::path folder = fs::weakly_canonical(absolute.parent_path(), error);
    if (error) return absolute.lexically_normal().string();
    return (folder / absolute.filename()).string();
}

std::optional<WriteTurn> WriteTurn::take(const std::string& path, std::chrono::milliseconds wait, std::string* why) {
    std::string key = writeTurnKey(path);
    Turns& all = turns();
    std::unique_lock<std::mutex> guard(all.mutex);
    const Clock::time_point asked = Clock::now();
    const std::uint64_t id = ++all.lastId;
    // The line stays in the map while this writer is in it.
    std::deque<Turns::Writer>& line = all.lines[key];
    line.push_back({id, asked});
    for (;;) {
        const Turns::Writer& first = line.front();
        if (first.id == id) return WriteTurn(std::move(key), id);
        // Behind a write that has held the path longer than this one would
        // wait, it gives up at once: that write is stuck.
        const Clock::time_point end = std::min(asked, first.since) + wait;
        if (Clock::now() >= end) {
            all.leave(key, id);
            if (why != nullptr) *why = waitText(wait);
            return std::nullopt;
        }
        all.changed.wait_until(guard, end);
    }
}

int WriteTurn::writersOf(const std::string& path) {
    const std::string key = writeTurnKey(path);
    Turns& all = turns();
    const std::lock_guard<std::mutex> guard(all.mutex);
    const auto line = all.lines.find(key);
    return line == all.lines.end() ? 0 : static_cast<int>(line->second.size());
}

WriteTurn::WriteTurn(WriteTurn&& other) noexcept : key(std::move(other.key)), id(std::exchange(other.id, 0)) {}

WriteTurn::~WriteTurn() {
    if (id == 0) return;
    Turns& all = turns();
    const std::lock_guard<std::mutex> guard(all.mutex);
    all.leave(key, id);
}

}  // namespace lr8::model
