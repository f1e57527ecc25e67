/*
 * Runs a session with two threads: a timer thread that drives the timer queue and the engine
 * bridge under the model lock, and a saver thread that writes the session and the settings store.
 * A saved session travels from the application object through sessionSink into pendingSession, and
 * the saver turns it into text and writes the file without holding the model lock. News of a
 * failed save goes back the other way, posted to the timer queue. The saver starts in the
 * constructor, the timer thread only in start(), and the destructor ends both before the last
 * save.
 */
#include "session/runtime_host.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "session/standard_error.h"

namespace lr8::app {

namespace {

double wallClockMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

}  // namespace

RuntimeHost::RuntimeHost(std::shared_ptr<mix::AudioEngine> engine, std::string path, UiHooks* hooks,
                         RealtimeGrant realtimeGrant)
    : storagePath(std::move(path)),
      bridge(std::make_unique<EngineBridge>(std::move(engine))),
      storage(std::make_unique<model::KeyValueStorage>(storagePath)),
      grant(realtimeGrant) {
    timers.base = wallClockMs();
    timers.onNewWork = [this] { wakeTimerThread(); };
    timers.clock = [this] { return elapsedMs(); };
    app = std::make_unique<Lyrane>(bridge.get(), &timers, storage.get(), hooks);
    app->lock.setHolderPriority(grant.priorities.modelLockHolder, grant.setter);
    if (!storagePath.empty()) {
        // The presets sit beside the storage file: a path of /data/store.json gives /data/presets.
        app->setUserPresetFolder((std::filesystem::path(storagePath).parent_path() / "presets").string());
    }
    bridge->tempoSource = &app->bpm;
    app->sessionSink = [this](json::Value session) { handOver(std::move(session)); };
    saverThread = std::thread([this] { saverLoop(); });
}

RuntimeHost::~RuntimeHost() {
    // The timer thread ends first, so that no further pass can hand over a session while the saver
    // is being stopped. A session still pending when the saver leaves is no loss, for the current
    // one is saved below.
    stopTimerThread();
    {
        std::lock_guard<std::mutex> guard(saverMutex);
        stopSaver = true;
    }
    saverWake.notify_one();
    saverThread.join();
    writeStandardErrorLines();
    {
        std::lock_guard<ModelLock> model(app->lock);
        // Without the sink saveSession writes straight into the store; handed over now, the
        // session would wait for a thread that has ended.
        app->sessionSink = nullptr;
        app->saveSession();
        saveStorage(true);
    }
    // The application object goes first, as it was given plain pointers to the bridge and the
    // storage.
    app.reset();
    storage.reset();
    bridge.reset();
}

double RuntimeHost::elapsedMs() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startTime).count();
}

void RuntimeHost::raise(std::atomic<double>& statistic, double value) {
    double seen = statistic.load();
    // A failed exchange reloads `seen`, so the loop ends as soon as another thread has stored a
    // value at least as large.
    while (value > seen && !statistic.compare_exchange_weak(seen, value)) {
    }
}

void RuntimeHost::prepare() {
    std::lock_guard<ModelLock> model(app->lock);
    timers.runUntil(elapsedMs());
    app->ensureEngine();
}

void RuntimeHost::start() {
    // The first pass runs on the caller's thread, so the engine has been asked for before the
    // timer thread exists.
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
    // Set before the wake, so that the woken loop finds it.
    stopTimer = true;
    wakeTimerThread();
    if (timerThreadId.load() == std::this_thread::get_id()) return;  // a thread cannot join itself
    if (timerThread.joinable()) timerThread.join();
}

void RuntimeHost::handOver(json::Value session) {
    {
        std::lock_guard<std::mutex> guard(saverMutex);
        pendingSession = std::move(session);  // a newer value replaces one not yet written
    }
    saverWake.notify_one();
}

std::optional<std::string> RuntimeHost::keepNow() {
    {
        // Held only for the hand-over: the wait below lasts as long as a disk write, and the
        // sequencer's clock needs this lock meanwhile.
        std::lock_guard<ModelLock> model(app->lock);
        app->saveSession();
    }
    std::unique_lock<std::mutex> guard(saverMutex);
    // A round under way may have taken its session before this one came.
    const std::uint64_t wanted = roundsStarted + 1;
    roundWanted = true;
    saverWake.notify_one();
    // With round 7 still writing, `wanted` is 8, so the end of round 7 does not satisfy the wait.
    // With no round under way the next one does.
    roundDone.wait(guard, [&] { return roundsDone >= wanted || stopSaver; });
    return lastRoundTrouble;
}

void RuntimeHost::saverLoop() {
    std::unique_lock<std::mutex> guard(saverMutex);
    while (!stopSaver) {
        // A round also runs when the wait times out, so the store is saved regularly even if no
        // session was handed over.
        saverWake.wait_for(guard, std::chrono::duration<double, std::milli>(kSaverWaitMs),
                           [this] { return stopSaver || roundWanted || pendingSession.has_value(); });
        roundWanted = false;
        const std::uint64_t round = ++roundsStarted;
        std::optional<json::Value> session;
        // Taken under the mutex and written without it, so handOver, which runs under the model
        // lock, does not wait for the disk.
        session.swap(pendingSession);
        guard.unlock();
        // Spent as it is written: its pattern texts go as the session's grows.
        if (session)
            storage->set(Lyrane::settingKey(Lyrane::kSessionName), json::stringifyJson(std::move(*session), 0));
        std::optional<std::string> trouble = saveStorage(false);
        writeStandardErrorLines();
        guard.lock();
        roundsDone = round;
        lastRoundTrouble = std::move(trouble);
        roundDone.notify_all();
    }
}

std::optional<std::string> RuntimeHost::saveStorage(bool holdingModelLock) {
    std::string why;
    if (storage->save(&why)) {
        if (saveFailing)
            tellHooks(holdingModelLock, [path = storagePath](UiHooks& hooks) { hooks.storageSaveRecovered(path); });
        saveFailing = false;
        return std::nullopt;
    }
    // The store stays dirty, so the next round tries again; the user hears
    // of it once.
    if (!saveFailing)
        tellHooks(holdingModelLock, [path = storagePath, why](UiHooks& hooks) { hooks.storageSaveFailed(path, why); });
    saveFailing = true;
    return why;
}

void RuntimeHost::tellHooks(bool holdingModelLock, std::function<void(UiHooks&)> call) {
    // The hooks are called under the model lock. A caller without it posts the call, which the
    // next pass runs under that lock; the destructor must call directly, since no pass follows.
    if (holdingModelLock) {
        call(*app->hooks);
    } else {
        timers.post([this, call = std::move(call)] { call(*app->hooks); });
    }
}

double RuntimeHost::nextPassMs(const TimerQueue& timers, double now, double lastUpdateMs) {
    // A posted function makes the next pass due at once. Otherwise the sleep ends at the next
    // timer or the next engine update, whichever is earlier, so it stays bounded even without
    // timers.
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
        // An early wake returns the real time and a reached deadline returns the planned one. The
        // loop takes the result as its new due time, so maxLoopGap measures lateness against the
        // plan and an early wake does not count as late.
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
            // A post that came before the flag was cleared is seen by hasPosted here; one that
            // comes later sets the flag again and cuts the sleep short.
            dueAt = nextPassMs(timers, t, lastUpdate);
        }
        // Asked again because the clearing above may have swallowed the wake sent by
        // stopTimerThread. Its stop flag was set before that wake, so it is visible here.
        if (stopTimer) break;
        dueAt = sleepUntil(dueAt);
    }
}

}  // namespace lr8::app
