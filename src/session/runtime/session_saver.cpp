#include "session/runtime/session_saver.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "json/number_text.h"
#include "session/lyrane.h"

namespace lr8::app {

// What the thread and its owner share; the thread holds it for as long as it
// runs, so a thread left behind never touches what its owner has freed.
struct SessionSaver::Shared {
    std::shared_ptr<model::KeyValueStorage> storage;
    std::mutex mutex;  // guards everything below but `failing`
    std::condition_variable wake;
    std::condition_variable roundDone;  // a round began or ended, or the thread did
    Report report;                      // emptied when the owner stops waiting
    std::optional<json::Value> pending;
    bool stopping = false;
    std::uint64_t lastRound = 0;  // once stopping: the round after which the thread ends
    bool ended = false;
    // A round asked for by keepNow, and the rounds' count and last outcome.
    bool roundWanted = false;
    std::uint64_t roundsStarted = 0;
    std::uint64_t roundsDone = 0;
    std::chrono::steady_clock::time_point roundBegan;  // of the round under way, while roundsStarted > roundsDone
    std::optional<std::string> lastTrouble;
    bool failing = false;  // whether the thread's last save failed
};

namespace {

// Saves the store; true when whether it is written changed since the last save.
bool saveChanged(model::KeyValueStorage& storage, bool& failing, std::optional<std::string>& trouble) {
    std::string why;
    const bool saved = storage.save(&why);
    trouble = saved ? std::nullopt : std::optional<std::string>(why);
    // The store stays dirty after a failure, so the next round tries again;
    // the user hears of it once.
    const bool changed = saved == failing;
    failing = !saved;
    return changed;
}

}  // namespace

SessionSaver::SessionSaver(std::shared_ptr<model::KeyValueStorage> storage, Report report)
    : shared(std::make_shared<Shared>()) {
    shared->storage = std::move(storage);
    shared->report = std::move(report);
    thread = std::thread([keep = shared] { run(keep); });
}

SessionSaver::~SessionSaver() {
    if (thread.joinable()) stop(kSaverQuitWait);
}

template <typename Done>
bool SessionSaver::waitForRounds(std::unique_lock<std::mutex>& guard, std::chrono::milliseconds bound,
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

void SessionSaver::handOver(json::Value session) {
    {
        const std::lock_guard<std::mutex> guard(shared->mutex);
        shared->pending = std::move(session);
    }
    shared->wake.notify_one();
}

std::optional<std::string> SessionSaver::keepNow(std::chrono::milliseconds bound, Clock::time_point until) {
    std::unique_lock<std::mutex> guard(shared->mutex);
    // A round under way may have taken its session before this one came.
    const std::uint64_t wanted = shared->roundsStarted + 1;
    shared->roundWanted = true;
    shared->wake.notify_one();
    if (!waitForRounds(guard, bound, until, [&] { return shared->roundsDone >= wanted || shared->ended; }))
        return stuckReason(bound);
    return shared->lastTrouble;
}

bool SessionSaver::stop(std::chrono::milliseconds bound, Clock::time_point until) {
    std::unique_lock<std::mutex> guard(shared->mutex);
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

std::string SessionSaver::stuckReason(std::chrono::milliseconds bound) {
    return "the write did not finish within " + json::numberToString(static_cast<double>(bound.count()) / 1000) + " s";
}

void SessionSaver::run(const std::shared_ptr<Shared>& shared) {
    Shared& s = *shared;
    std::unique_lock<std::mutex> guard(s.mutex);
    for (;;) {
        s.wake.wait_for(guard, kRoundEvery, [&s] { return s.stopping || s.roundWanted || s.pending.has_value(); });
        s.roundWanted = false;
        const std::uint64_t round = ++s.roundsStarted;
        s.roundBegan = std::chrono::steady_clock::now();
        s.roundDone.notify_all();
        std::optional<json::Value> session;
        session.swap(s.pending);
        guard.unlock();
        // Spent as it is written: its pattern texts go as the session's grows.
        if (session)
            s.storage->set(Lyrane::settingKey(Lyrane::kSessionName), json::stringifyJson(std::move(*session), 0));
        std::optional<std::string> trouble;
        const bool changed = saveChanged(*s.storage, s.failing, trouble);
        writeStandardErrorLines();
        guard.lock();
        if (changed && s.report) s.report(trouble);
        s.roundsDone = round;
        s.lastTrouble = std::move(trouble);
        s.roundDone.notify_all();
        if (s.stopping && round >= s.lastRound) break;
    }
    s.ended = true;
    s.roundDone.notify_all();
}

}  // namespace lr8::app
