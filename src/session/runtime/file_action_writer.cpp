#include "session/runtime/file_action_writer.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "session/runtime/hand_over_thread.h"

namespace lr8::app {

// What the threads and their owner share; each thread holds it for as long
// as it runs, so a thread left behind never touches what its owner has freed.
struct FileActionWriter::Shared {
    // A write waiting, with every action it stands for (a later one for the
    // same target replaced the earlier's write).
    struct Waiting {
        Write write;
        std::vector<std::uint64_t> actions;
    };
    // One file's writes: the one its thread writes now, and the one after it.
    struct Lane {
        std::optional<Waiting> waiting;
        std::optional<std::vector<std::uint64_t>> underWay;  // the actions of the write under way
        Clock::time_point began;                              // of the write under way
        bool threadRuns = false;

        bool busy() const { return waiting.has_value() || underWay.has_value(); }
        std::uint64_t oldest() const { return underWay ? underWay->front() : waiting->actions.front(); }
    };

    std::mutex mutex;  // guards everything below
    std::condition_variable ended;  // a write began or ended, or a thread did
    std::function<void()> outcomeWaiting;
    std::map<std::string, Lane> lanes;  // a file's lane lives while its thread runs
    std::vector<Outcome> outcomes;
    std::uint64_t handed = 0;
    int running = 0;  // threads

    // The files with a write waiting or under way, oldest write first.
    std::vector<std::pair<const std::string*, const Lane*>> busyInOrder() const {
        std::vector<std::pair<const std::string*, const Lane*>> busy;
        for (const auto& [target, lane] : lanes)
            if (lane.busy()) busy.emplace_back(&target, &lane);
        std::sort(busy.begin(), busy.end(),
                  [](const auto& a, const auto& b) { return a.second->oldest() < b.second->oldest(); });
        return busy;
    }

    std::vector<Stuck> stuckNow() const {
        std::vector<Stuck> stuck;
        for (const auto& [target, lane] : busyInOrder())
            stuck.push_back({*target, lane->underWay.has_value(), lane->underWay && lane->waiting});
        return stuck;
    }

    // Every action of the write heard, the one whose work was written first.
    void heard(const std::string& target, const std::vector<std::uint64_t>& actions,
               const std::optional<std::string>& trouble) {
        for (auto action = actions.rbegin(); action != actions.rend(); ++action)
            outcomes.push_back({*action, target, trouble});
        if (outcomeWaiting) outcomeWaiting();
        ended.notify_all();
    }
};

FileActionWriter::FileActionWriter(std::function<void()> outcomeWaiting) : shared(std::make_shared<Shared>()) {
    shared->outcomeWaiting = std::move(outcomeWaiting);
}

FileActionWriter::~FileActionWriter() {
    if (!stopped) stop(std::chrono::milliseconds(0));
}

std::uint64_t FileActionWriter::hand(std::string target, Write write) {
    Write replaced;  // destroyed outside the lock
    std::uint64_t number = 0;
    bool startThread = false;
    {
        const std::lock_guard<std::mutex> guard(shared->mutex);
        number = ++shared->handed;
        Shared::Lane& lane = shared->lanes[target];
        if (lane.waiting) {
            replaced = std::exchange(lane.waiting->write, std::move(write));
            lane.waiting->actions.push_back(number);
        } else {
            lane.waiting = Shared::Waiting{std::move(write), {number}};
        }
        if (!lane.threadRuns) {
            lane.threadRuns = true;
            ++shared->running;
            startThread = true;
        }
    }
    if (!startThread) return number;
    try {
        std::thread([keep = shared, target] { run(keep, target); }).detach();
    } catch (const std::system_error& error) {
        // No thread: nothing of this file is written, and its actions hear why.
        std::optional<Shared::Waiting> unwritten;
        {
            const std::lock_guard<std::mutex> guard(shared->mutex);
            Shared::Lane& lane = shared->lanes[target];
            unwritten = std::move(lane.waiting);
            lane.waiting.reset();
            lane.threadRuns = false;
            --shared->running;
            if (!lane.busy()) shared->lanes.erase(target);
            if (unwritten)
                shared->heard(target, unwritten->actions,
                              "the write could not begin: no thread could be started for it (" +
                                  std::string(error.what()) + ")");
        }
    }
    return number;
}

std::vector<FileActionWriter::Outcome> FileActionWriter::takeOutcomes() {
    const std::lock_guard<std::mutex> guard(shared->mutex);
    return std::exchange(shared->outcomes, {});
}

std::vector<std::string> FileActionWriter::unwritten() const {
    const std::lock_guard<std::mutex> guard(shared->mutex);
    std::vector<std::string> targets;
    for (const auto& [target, lane] : shared->busyInOrder()) targets.push_back(*target);
    return targets;
}

FileActionWriter::Progress FileActionWriter::progressWithin(std::chrono::milliseconds bound,
                                                            Clock::time_point until) const {
    const std::lock_guard<std::mutex> guard(shared->mutex);
    const auto busy = shared->busyInOrder();
    if (busy.empty()) return {};
    const Clock::time_point now = Clock::now();
    // A file whose write is still within its time holds the quit's look.
    for (const auto& [target, lane] : busy) {
        const bool overdue = now >= until || (lane->underWay && now >= lane->began + bound);
        if (!overdue) return {false, {}};
    }
    return {true, shared->stuckNow()};
}

bool FileActionWriter::stop(std::chrono::milliseconds bound, Clock::time_point until, std::vector<Stuck>* stuck) {
    std::unique_lock<std::mutex> guard(shared->mutex);
    stopped = true;
    const Clock::time_point asked = Clock::now();
    for (;;) {
        if (shared->running == 0) return true;
        // The soonest moment a file still within its time runs out of it.
        Clock::time_point next = until;
        bool within = false;
        const Clock::time_point now = Clock::now();
        for (const auto& [target, lane] : shared->busyInOrder()) {
            const Clock::time_point end = (lane->underWay ? lane->began : asked) + bound;
            if (now < end) {
                within = true;
                next = std::min(next, end);
            }
        }
        if (!within || now >= until) break;
        shared->ended.wait_until(guard, next);
    }
    // Its owner goes: whatever is written from here on has no one to tell.
    shared->outcomeWaiting = nullptr;
    if (stuck != nullptr) *stuck = shared->stuckNow();
    return false;
}

std::string FileActionWriter::reasonFor(const Stuck& stuck, std::chrono::milliseconds bound) {
    if (!stuck.began) return "the write could not begin: its thread had not come to it when the quit's time ran out";
    const std::string reason = HandOverThread::stuckReason(bound);
    if (!stuck.laterWaits) return reason;
    return reason + ", and the later write of it waiting behind it could not begin";
}

void FileActionWriter::run(const std::shared_ptr<Shared>& shared, const std::string& target) {
    Shared& s = *shared;
    std::unique_lock<std::mutex> guard(s.mutex);
    for (;;) {
        Shared::Lane& lane = s.lanes.at(target);
        if (!lane.waiting) break;
        Shared::Waiting next = std::move(*lane.waiting);
        lane.waiting.reset();
        lane.underWay = std::move(next.actions);
        lane.began = Clock::now();
        s.ended.notify_all();
        guard.unlock();
        const std::optional<std::string> trouble = next.write();
        next.write = nullptr;  // what it held goes outside the lock
        guard.lock();
        Shared::Lane& after = s.lanes.at(target);
        const std::vector<std::uint64_t> actions = std::move(*after.underWay);
        after.underWay.reset();
        s.heard(target, actions, trouble);
    }
    // Nothing waits: the lane goes with its thread, and a later write of the
    // file starts both anew.
    s.lanes.erase(target);
    --s.running;
    s.ended.notify_all();
}

}  // namespace lr8::app
