#include "session/runtime/file_action_writer.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace lr8::app {

// What the thread and its owner share; the thread holds it for as long as it
// runs, so a thread left behind never touches what its owner has freed.
struct FileActionWriter::Shared {
    // A write waiting, with every action it stands for (a later one for the
    // same target replaced the earlier's write).
    struct Waiting {
        std::string target;
        Write write;
        std::vector<std::uint64_t> actions;
    };

    std::mutex mutex;  // guards everything below
    std::condition_variable wake;
    std::condition_variable ended;  // a write began or ended, or the thread did
    std::function<void()> outcomeWaiting;
    std::deque<Waiting> waiting;
    std::optional<Waiting> underWay;
    Clock::time_point began;  // of the write under way
    std::vector<Outcome> outcomes;
    std::uint64_t handed = 0;
    bool stopping = false;
    bool done = false;
};

FileActionWriter::FileActionWriter(std::function<void()> outcomeWaiting) : shared(std::make_shared<Shared>()) {
    shared->outcomeWaiting = std::move(outcomeWaiting);
    thread = std::thread([keep = shared] { run(keep); });
}

FileActionWriter::~FileActionWriter() {
    if (thread.joinable()) stop(std::chrono::milliseconds(0));
}

std::uint64_t FileActionWriter::hand(std::string target, Write write) {
    Write replaced;  // destroyed outside the lock
    std::uint64_t number = 0;
    {
        const std::lock_guard<std::mutex> guard(shared->mutex);
        number = ++shared->handed;
        const auto same = std::find_if(shared->waiting.begin(), shared->waiting.end(),
                                       [&target](const Shared::Waiting& w) { return w.target == target; });
        if (same != shared->waiting.end()) {
            replaced = std::exchange(same->write, std::move(write));
            same->actions.push_back(number);
        } else {
            shared->waiting.push_back({std::move(target), std::move(write), {number}});
        }
    }
    shared->wake.notify_one();
    return number;
}

std::vector<FileActionWriter::Outcome> FileActionWriter::takeOutcomes() {
    const std::lock_guard<std::mutex> guard(shared->mutex);
    return std::exchange(shared->outcomes, {});
}

std::vector<std::string> FileActionWriter::unwritten() const {
    const std::lock_guard<std::mutex> guard(shared->mutex);
    std::vector<std::string> targets;
    const auto add = [&targets](const std::string& target) {
        if (std::find(targets.begin(), targets.end(), target) == targets.end()) targets.push_back(target);
    };
    if (shared->underWay) add(shared->underWay->target);
    for (const Shared::Waiting& w : shared->waiting) add(w.target);
    return targets;
}

FileActionWriter::Progress FileActionWriter::progressWithin(std::chrono::milliseconds bound,
                                                            Clock::time_point until) const {
    {
        const std::lock_guard<std::mutex> guard(shared->mutex);
        if (!shared->underWay && shared->waiting.empty()) return {};
        const Clock::time_point now = Clock::now();
        const bool overdue = shared->underWay && now >= shared->began + bound;
        if (now < until && !overdue) return {false, {}};
    }
    return {true, unwritten()};
}

bool FileActionWriter::stop(std::chrono::milliseconds bound, Clock::time_point until) {
    std::unique_lock<std::mutex> guard(shared->mutex);
    if (!thread.joinable()) return shared->done;
    shared->stopping = true;
    shared->wake.notify_one();
    const Clock::time_point asked = Clock::now();
    for (;;) {
        if (shared->done) {
            guard.unlock();
            thread.join();
            return true;
        }
        const Clock::time_point end = std::min(until, (shared->underWay ? shared->began : asked) + bound);
        if (Clock::now() >= end) break;
        shared->ended.wait_until(guard, end);
    }
    // Its owner goes: whatever it writes from here on has no one to tell.
    shared->outcomeWaiting = nullptr;
    guard.unlock();
    thread.detach();
    return false;
}

void FileActionWriter::run(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    std::unique_lock<std::mutex> guard(s.mutex);
    for (;;) {
        s.wake.wait(guard, [&s] { return s.stopping || !s.waiting.empty(); });
        if (s.waiting.empty()) break;  // stopping, and everything is written
        s.underWay = std::move(s.waiting.front());
        s.waiting.pop_front();
        s.began = Clock::now();
        s.ended.notify_all();
        Write write = std::move(s.underWay->write);
        guard.unlock();
        std::optional<std::string> trouble = write();
        write = nullptr;  // what it held goes outside the lock
        guard.lock();
        // The action whose work was written hears first, then those it replaced.
        const std::vector<std::uint64_t>& actions = s.underWay->actions;
        for (auto action = actions.rbegin(); action != actions.rend(); ++action)
            s.outcomes.push_back({*action, s.underWay->target, trouble});
        s.underWay.reset();
        if (s.outcomeWaiting) s.outcomeWaiting();
        s.ended.notify_all();
    }
    s.done = true;
    s.ended.notify_all();
}

}  // namespace lr8::app
