#include "session/runtime/runtime_host.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "model/storage/project_of_work.h"
#include "session/runtime/standard_error.h"
#include "session/settings_apart_from_work.h"

namespace lr8::app {

namespace {

double wallClockMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

RuntimeHost::RuntimeHost(std::shared_ptr<mix::AudioEngine> engine, std::string path, UiHooks* hooks,
                         RealtimeGrant realtimeGrant, WriteNotes notes)
    : storagePath(std::move(path)),
      writeNotes(std::move(notes)),
      bridge(std::make_unique<EngineBridge>(std::move(engine))),
      storage(std::make_shared<model::KeyValueStorage>(
          storagePath, model::KeyValueStorage::kMaxFileBytes,
          // Beside the settings, what the session says of its work (its count,
          // its project): a copy newer only in those holds no newer work.
          std::vector<std::string>{Lyrane::settingKey(kRecentProjectsSetting), Lyrane::settingKey(kKeyboardOctaveSetting),
                                   model::kSessionCountKey, model::kSessionProjectKey})),
      grant(realtimeGrant) {
    timers.base = wallClockMs();
    timers.onNewWork = [this] { wakeTimerThread(); };
    timers.clock = [this] { return elapsedMs(); };
    app = std::make_unique<Lyrane>(bridge.get(), &timers, storage.get(), hooks);
    app->lock.setHolderPriority(grant.priorities.modelLockHolder, grant.setter);
    if (!storagePath.empty()) {
        app->setUserPresetFolder((std::filesystem::path(storagePath).parent_path() / "presets").string());
    }
    bridge->tempoSource = &app->bpm;
    // The saver's reports wait on the timer queue for the model lock.
    saver = std::make_unique<SessionSaver>(
        storage,
        [this](const std::optional<std::string>& failure) {
            timers.post([this, failure] { tellStorageSave(*app->hooks, failure); });
        },
        writeNotes, "the storage file " + storagePath);
    if (const std::optional<std::string> stored = storage->get(model::kSessionCountKey))
        workCount.atLeast(model::countFrom(*stored).value_or(0));
    // The stored session's project is the work's until the start judges it.
    if (const std::optional<std::string> stored = storage->get(model::kSessionProjectKey))
        app->projectOfWork = model::projectOfWorkFrom(*stored);
    // Under the model lock, as every capture of the work is counted, beside
    // the project the work belongs to.
    app->sessionSink = [this](json::Value session) {
        saver->handOver(std::move(session), workCount.take(), app->projectOfWork);
    };
}

RuntimeHost::~RuntimeHost() {
    quitBegins();
    stopTimerThread();
    {
        std::lock_guard<ModelLock> model(app->lock);
        app->saveSession();
        app->sessionSink = nullptr;
    }
    // The last round, asked for only now, may come after the wait for the
    // recovery copy took the whole bound: it is given a moment past it, which
    // a round with nothing new to write needs and a stuck disk cannot stretch.
    const bool saverEnded = saver->stop(
        quit_budget::kWrites, std::max(*quitStopsWaiting, SessionSaver::Clock::now() + quit_budget::kLastRoundGrace));
    const std::optional<std::string> notEnded =
        saverEnded ? std::nullopt : std::optional<std::string>(SessionSaver::stuckReason(quit_budget::kWrites));
    const std::optional<std::string> trouble = saverEnded ? saver->progress().trouble : notEnded;
    const bool kept = saver->holdsTheWork();
    if (trouble && kept)
        tellStandardError("the work is kept in " + storagePath + ".tmp, which the next start takes: the storage file " +
                          storagePath + " was not put in place (" + *trouble + ")");
    writeLastStandardErrorLines();
    {
        std::lock_guard<ModelLock> model(app->lock);
        // What the saver's rounds found, its last one's included, waits on
        // the queue of the timer thread, which has stopped.
        timers.runPosted();
        // The store is still the stuck thread's: a save here would write its
        // temporary file beside it, or get stuck the same way.
        // What the disk holds judges: a temporary holding the work keeps it.
        if (kept) {
            app->hooks->storageSaveRecovered(storagePath);
        } else if (notEnded) {
            app->hooks->storageSaveFailed(storagePath, *notEnded);
        }
    }
    saver.reset();
    app.reset();
    storage.reset();
    bridge.reset();
}

double RuntimeHost::elapsedMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startTime).count();
}

void RuntimeHost::raise(std::atomic<double>& statistic, double value) {
    double seen = statistic.load();
    while (value > seen && !statistic.compare_exchange_weak(seen, value)) {
    }
}

void RuntimeHost::prepare() {
    std::lock_guard<ModelLock> model(app->lock);
    timers.runUntil(elapsedMs());
    app->ensureEngine();
}

void RuntimeHost::start() {
    prepare();
    stopTimer = false;
    timerThread = std::thread([this] { timerLoop(); });
}

void RuntimeHost::fillPrioritiesGot(PrioritiesGot& got) const {
    got.sequencerClock = clockGot.load();
    got.modelLockHolders = app->lock.holdersGot();
}

void RuntimeHost::replaceEngine(std::shared_ptr<mix::AudioEngine> engine) {
    std::lock_guard<ModelLock> model(app->lock);
    bridge->setEngine(std::move(engine));
    app->engineReplaced();
}

void RuntimeHost::stopTimerThread() {
    stopTimer = true;
    wakeTimerThread();
    if (timerThreadId.load() == std::this_thread::get_id()) return;  // a thread cannot join itself
    if (timerThread.joinable()) timerThread.join();
}

void RuntimeHost::keepSoon() {
    std::lock_guard<ModelLock> model(app->lock);
    app->saveSession();
}

HandOverThread::Progress RuntimeHost::keeping() const {
    HandOverThread::Progress progress = saver->progressWithin(quit_budget::kWrites, quitEnds());
    // The work is kept where the copy the next start takes holds it: the
    // temporary a round wrote whole keeps it though its move into place
    // failed or did not end.
    if (progress.written && progress.trouble && storageHoldsTheWork()) progress.trouble.reset();
    return progress;
}

void RuntimeHost::quitBegins(std::optional<SessionSaver::Clock::time_point> began) {
    if (!quitStopsWaiting) quitStopsWaiting = began.value_or(SessionSaver::Clock::now()) + quit_budget::kWrites;
    if (quitBoundRuns) quitBoundRuns(true);
}

void RuntimeHost::quitWaitsForAnswer() {
    quitStopsWaiting.reset();
    if (quitBoundRuns) quitBoundRuns(false);
}

void RuntimeHost::tellStorageSave(UiHooks& hooks, const std::optional<std::string>& failure) const {
    if (failure) {
        hooks.storageSaveFailed(storagePath, *failure);
    } else {
        hooks.storageSaveRecovered(storagePath);
    }
}

double RuntimeHost::nextPassMs(const TimerQueue& timers, double now, double lastUpdateMs) {
    if (timers.hasPosted()) return now;
    return std::min(timers.nextDue(), lastUpdateMs + kEngineUpdatePeriodMs);
}

void RuntimeHost::wakeTimerThread() {
    {
        std::lock_guard<std::mutex> guard(wakeMutex);
        wakeRequested = true;
    }
    wakeSignal.notify_one();
}

double RuntimeHost::sleepUntil(double ms) {
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> guard(wakeMutex);
    if (std::isfinite(ms)) {
        // Rounded up, so that the pass it starts sees the due time reached.
        const auto deadline =
            startTime + std::chrono::ceil<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
        if (wakeSignal.wait_until(guard, deadline, [this] { return wakeRequested; })) return elapsedMs();
        return ms;
    }
    wakeSignal.wait(guard, [this] { return wakeRequested; });
    return elapsedMs();
}

void RuntimeHost::timerLoop() {
    using Clock = std::chrono::steady_clock;
    timerThreadId = std::this_thread::get_id();
    // The sequencer's clock is not delayed by ordinary work on the machine
    // (at the lock holder's place in thread_priorities.h); where the system
    // refuses or grants no room below the chain helpers, it runs as an
    // ordinary thread.
    ModelLock::raiseThisThread(grant.priorities.modelLockHolder, grant.setter);
    clockGot.store(thread_priority::ofThisThread());
    double dueAt = elapsedMs();
    double lastUpdate = 0;
    while (!stopTimer) {
        const double t = elapsedMs();
        raise(maxLoopGap, t - dueAt);
        const auto waitStart = Clock::now();
        {
            std::lock_guard<ModelLock> model(app->lock);
            ++timerPasses;
            raise(maxLockWait, std::chrono::duration<double, std::milli>(Clock::now() - waitStart).count());
            timers.runUntil(t);
            if (t - lastUpdate >= kEngineUpdatePeriodMs) {
                lastUpdate = t;
                bridge->update(t / 1000);
            }
            // Work queued from here on wakes the sleep below; what came
            // before is in the plan.
            {
                std::lock_guard<std::mutex> guard(wakeMutex);
                wakeRequested = false;
            }
            dueAt = nextPassMs(timers, t, lastUpdate);
        }
        if (stopTimer) break;
        dueAt = sleepUntil(dueAt);
    }
}

}  // namespace lr8::app
