#include "session/runtime/hand_over_thread.h"

#include <algorithm>
#include <condition_variable>
#include <utility>

#include "json/number_text.h"

namespace lr8::app {

// What the thread and its owner share; the thread holds it for as long as it
// runs, so a thread left behind never touches what its owner has freed.
struct HandOverThread::Shared {
    Round round;
    std::optional<std::chrono::milliseconds> roundEvery;
    std::mutex mutex;  // guards everything below
    std::condition_variable wake;
    std::condition_variable roundDone;  // a round began or ended, or the thread did
    Report report;                      // emptied when the owner stops waiting
    Job pending;
    std::uint64_t pendingJob = 0;           // the number of `pending`
    std::uint64_t handed = 0;               // jobs handed over so far
    std::uint64_t written = 0;              // the number of the last job whose round ended
    std::optional<std::string> jobTrouble;  // of that round
    bool stopping = false;
    std::uint64_t lastRound = 0;  // once stopping: the round after which the thread ends
    bool ended = false;
    // A round asked for by keepNow, and the rounds' count and last outcome.
    bool roundWanted = false;
    std::uint64_t roundsStarted = 0;
    std::uint64_t roundsDone = 0;
    Clock::time_point roundBegan;  // of the round under way, while roundsStarted > roundsDone
    std::optional<std::string> lastTrouble;
};

HandOverThread::HandOverThread(Round round, Report report, std::optional<std::chrono::milliseconds> roundEvery)
    : shared(std::make_shared<Shared>()) {
    shared->round = std::move(round);
    shared->report = std::move(report);
    shared->roundEvery = roundEvery;
    thread = std::thread([keep = shared] { run(keep); });
}

HandOverThread::HandOverThread(Report report)
    : HandOverThread([](Job job) -> std::optional<std::string> { return job ? job() : std::nullopt; },
                     std::move(report)) {}

HandOverThread::~HandOverThread() {
    if (thread.joinable()) stop(std::chrono::milliseconds(0));
}

template <typename Done>
bool HandOverThread::waitForRounds(std::unique_lock<std::mutex>& guard, std::chrono::milliseconds bound,
                                   Clock::time_point until, Done done) {
    const auto asked = Clock::now();
    for (;;) {
        if (done()) return true;
        const bool roundUnderWay = shared->roundsStarted > shared->roundsDone;
        const auto end = std::min(until, (roundUnderWay ? shared->roundBegan : asked) + bound);
        if (Clock::now() >= end) return false;
        shared->roundDone.wait_until(guard, end);
    }
}

std::uint64_t HandOverThread::handOver(Job job) {
    std::uint64_t number = 0;
    {
        const std::lock_guard<std::mutex> guard(shared->mutex);
        number = ++shared->handed;
        std::swap(shared->pending, job);
        shared->pendingJob = number;
    }
    shared->wake.notify_one();
    return number;  // the job replaced, if any, goes here, outside the lock
}

std::optional<std::string> HandOverThread::keepNow(std::chrono::milliseconds bound, Clock::time_point until) {
    std::unique_lock<std::mutex> guard(shared->mutex);
    // A round under way may have taken its work before this call came.
    const std::uint64_t wanted = shared->roundsStarted + 1;
    shared->roundWanted = true;
    shared->wake.notify_one();
    if (!waitForRounds(guard, bound, until, [&] { return shared->roundsDone >= wanted || shared->ended; }))
        return stuckReason(bound);
    return shared->lastTrouble;
}

std::optional<std::string> HandOverThread::waitForHanded(std::chrono::milliseconds bound, Clock::time_point until) {
    std::unique_lock<std::mutex> guard(shared->mutex);
    const std::uint64_t wanted = shared->handed;
    if (!waitForRounds(guard, bound, until, [&] { return shared->written >= wanted || shared->ended; }))
        return stuckReason(bound);
    return shared->jobTrouble;
}

HandOverThread::Progress HandOverThread::progress() const {
    const std::lock_guard<std::mutex> guard(shared->mutex);
    if (shared->written < shared->handed) return {false, std::nullopt};
    return {true, shared->jobTrouble};
}

HandOverThread::Progress HandOverThread::progressWithin(std::chrono::milliseconds bound,
                                                        Clock::time_point until) const {
    const std::lock_guard<std::mutex> guard(shared->mutex);
    if (shared->written >= shared->handed) return {true, shared->jobTrouble};
    const bool roundUnderWay = shared->roundsStarted > shared->roundsDone;
    const Clock::time_point now = Clock::now();
    if (now >= until || (roundUnderWay && now >= shared->roundBegan + bound)) return {true, stuckReason(bound)};
    return {false, std::nullopt};
}

std::optional<HandOverThread::Clock::duration> HandOverThread::roundUnderWayFor() const {
    if (const std::optional<RoundUnderWay> round = roundUnderWay()) return round->runFor;
    return std::nullopt;
}

std::optional<HandOverThread::RoundUnderWay> HandOverThread::roundUnderWay() const {
    const std::lock_guard<std::mutex> guard(shared->mutex);
    if (shared->roundsStarted == shared->roundsDone || shared->ended) return std::nullopt;
    return RoundUnderWay{shared->roundsStarted, Clock::now() - shared->roundBegan};
}

bool HandOverThread::stop(std::chrono::milliseconds bound, Clock::time_point until) {
    std::unique_lock<std::mutex> guard(shared->mutex);
    if (!thread.joinable()) return shared->ended;  // stopped before
    shared->stopping = true;
    shared->lastRound = shared->roundsStarted + 1;
    shared->wake.notify_one();
    if (waitForRounds(guard, bound, until, [this] { return shared->ended; })) {
        guard.unlock();
        thread.join();
        return true;
    }
    // Its owner goes: whatever it learns from here on has no one to tell.
    shared->report = nullptr;
    guard.unlock();
    thread.detach();
    return false;
}

std::string HandOverThread::stuckReason(std::chrono::milliseconds bound) {
    return "the write did not finish within " + json::numberToString(static_cast<double>(bound.count()) / 1000) + " s";
}

void HandOverThread::run(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    std::unique_lock<std::mutex> guard(s.mutex);
    const auto due = [&s] { return s.stopping || s.roundWanted || s.pending != nullptr; };
    for (;;) {
        if (s.roundEvery) {
            s.wake.wait_for(guard, *s.roundEvery, due);
        } else {
            s.wake.wait(guard, due);
        }
        s.roundWanted = false;
        const std::uint64_t round = ++s.roundsStarted;
        s.roundBegan = Clock::now();
        s.roundDone.notify_all();
        Job job = std::exchange(s.pending, nullptr);
        const std::uint64_t number = job ? s.pendingJob : 0;
        guard.unlock();
        std::optional<std::string> trouble = s.round(std::move(job));
        guard.lock();
        if (number != 0) {
            s.written = number;
            s.jobTrouble = trouble;
        }
        s.roundsDone = round;
        if (s.report) s.report(RoundEnd{number, trouble});
        s.lastTrouble = std::move(trouble);
        s.roundDone.notify_all();
        if (s.stopping && round >= s.lastRound) break;
    }
    s.ended = true;
    s.roundDone.notify_all();
}

}  // namespace lr8::app
