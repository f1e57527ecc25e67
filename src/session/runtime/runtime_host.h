#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "json/value.h"
#include "mix/audio_engine.h"
#include "mix/engine_bridge.h"
#include "model/storage/key_value_storage.h"
#include "model/storage/work_count.h"
#include "session/lyrane.h"
#include "session/runtime/realtime_grant.h"
#include "session/runtime/session_saver.h"
#include "session/runtime/timer_queue.h"
#include "session/runtime/write_notes.h"
#include "session/ui_hooks.h"

namespace lr8::app {

// The running program's core: owns the engine bridge, the settings storage,
// the timer queue and the application object, and runs two threads. The
// timer thread drives the queue and the engine's upkeep under the model lock
// and sleeps, without the lock, until the next of them is due or new work is
// queued; the saver thread writes the session and the storage file away from it.
class RuntimeHost {
public:
    static constexpr double kEngineUpdatePeriodMs = 50;

    // Message thread. Builds everything and starts the saver thread; no timer
    // runs and the engine hears nothing until start. The timer thread and the
    // model lock's holders, from the first hold on, take their place in
    // thread_priorities.h from the program's one real-time grant.
    // Every write of the storage file, and of the recovery copy (its writer
    // reads them here), is told to `notes`.
    RuntimeHost(std::shared_ptr<mix::AudioEngine> engine, std::string storagePath, UiHooks* hooks,
                RealtimeGrant grant = {}, WriteNotes notes = {});
    // Message thread. Stops the timer thread, hands the session over a last
    // time under the model lock and stops the saver, which writes it in its
    // last round, then deletes the objects. A quit begins here unless one
    // began earlier (quitBegins): a saver that has not ended by its bound,
    // nor within quit_budget::kWrites of the start of its round
    // under way, is left behind with the store, and the hooks hear that the
    // storage file was not written.
    ~RuntimeHost();
    RuntimeHost(const RuntimeHost&) = delete;
    RuntimeHost& operator=(const RuntimeHost&) = delete;

    // Message thread: runs the timers that came due and connects the engine
    // (once), without starting the timer thread. Work that holds the model
    // lock long at start-up (restoring the last work) goes between prepare()
    // and start(), where no clock waits for the lock.
    void prepare();
    // Message thread, once: prepare(), then starts the timer thread.
    void start();
    // Message thread: the audio device made a new engine.
    void replaceEngine(std::shared_ptr<mix::AudioEngine> engine);
    // Any thread; called from the timer thread itself it stops it without
    // joining.
    void stopTimerThread();

    // Message thread, before a quit, without waiting: hands the session
    // over, for the saver to write it with the settings; keeping() tells how
    // that went. The model lock is held only while the session is taken.
    void keepSoon();
    // Message thread, without waiting: whether what was handed over is
    // written, and what its round found. A round still under way when the
    // quit under way stops waiting, or past quit_budget::kWrites,
    // counts as done and not written: it did not finish in time.
    HandOverThread::Progress keeping() const;
    // Any thread, never waits on the disk: whether a whole copy the next
    // start takes (the storage file, or the temporary its write left)
    // holds the session handed over last (SessionSaver::holdsTheWork).
    bool storageHoldsTheWork() const { return saver->holdsTheWork(); }

    // Any thread, never waits on the disk: how long the storage file's
    // write under way has run; nothing while none runs.
    std::optional<SessionSaver::Clock::duration> storageWritingFor() const { return saver->writingFor(); }
    // The same, with which write it is.
    std::optional<HandOverThread::RoundUnderWay> storageWriting() const { return saver->writing(); }

    // Message thread: a quit begins now (or at `began`, when a signal's
    // handler saw it first), unless one is under way. From here on the saver
    // is waited for (the keep, then the shut-down, its last write included)
    // quit_budget::kWrites in all, whatever the disk does, so that
    // the quit ends within quit_budget::kBound.
    void quitBegins(std::optional<SessionSaver::Clock::time_point> began = std::nullopt);
    // Message thread: the quit under way waits for the musician's answer,
    // which is theirs to take time over; a quit they then ask for begins
    // anew, where a write already waited for its whole bound is not waited
    // for again.
    void quitWaitsForAnswer();
    // Message thread: when the quit under way stops waiting for writes (the
    // recovery copy's among them); the end of time while none is under way.
    SessionSaver::Clock::time_point quitEnds() const {
        return quitStopsWaiting.value_or(SessionSaver::Clock::time_point::max());
    }
    // Told on the message thread when a quit's bound begins to run (true)
    // and when it stops for the musician's answer (false): the program's last
    // guard of the bound follows it. May be empty.
    std::function<void(bool runs)> quitBoundRuns;

    // Any thread: what the sequencer's clock and the model lock's holders got
    // of the grant, into `got`.
    void fillPrioritiesGot(PrioritiesGot& got) const;

    // Ms since the host's time 0 on the steady clock.
    double elapsedMs() const;

    // Under the model lock: when the timer thread's next pass is due, on the
    // queue's clock. A posted function is due at once (`now`), otherwise the
    // earlier of the next timer and the engine's upkeep.
    static double nextPassMs(const TimerQueue& timers, double now, double lastUpdateMs);

    // Timing statistics, raised by the timer thread (the first two) and the
    // main view (the third); the timing monitor exchanges them with 0. The
    // loop gap is how late a pass started after it was due.
    std::atomic<double> maxLoopGap{0};
    std::atomic<double> maxLockWait{0};
    std::atomic<double> maxUiLockHold{0};

    // Passes of the timer thread so far; each takes the model lock once.
    std::atomic<std::uint64_t> timerPasses{0};

    // Raises a statistic to at least value; any thread.
    static void raise(std::atomic<double>& statistic, double value);

    const std::string storagePath;
    const WriteNotes writeNotes;
    // How new each capture of the work is, for the storage file's session and
    // the recovery copy alike; on from the count the stored session carries.
    model::WorkCount workCount;
    std::unique_ptr<EngineBridge> bridge;
    // Shared with the saver thread, which may outlive the host (see above).
    std::shared_ptr<model::KeyValueStorage> storage;
    TimerQueue timers;
    std::unique_ptr<Lyrane> app;

private:
    void timerLoop();
    // Any thread: the timer thread's sleep ends now.
    void wakeTimerThread();
    // Timer thread: sleeps until ms on the host's clock or a wake; returns
    // when the pass it ends was due.
    double sleepUntil(double ms);
    // Tells the hooks, which run under the model lock, whether the storage
    // file is written.
    void tellStorageSave(UiHooks& hooks, const std::optional<std::string>& failure) const;

    // Made last, so its thread starts on a finished host.
    std::unique_ptr<SessionSaver> saver;
    // When the quit under way stops waiting for the saver; none while no
    // quit is under way. Message thread.
    std::optional<SessionSaver::Clock::time_point> quitStopsWaiting;

    const RealtimeGrant grant;
    // What the timer thread runs at once it raised itself (0: ordinary; -1
    // before it starts).
    std::atomic<int> clockGot{-1};
    std::thread timerThread;
    // Set by the timer thread itself before its first pass: a timer that asks
    // to stop tells its own thread by this, without reading `timerThread`,
    // which start() may still be assigning.
    std::atomic<std::thread::id> timerThreadId{};
    std::atomic<bool> stopTimer{false};
    std::mutex wakeMutex;
    std::condition_variable wakeSignal;
    bool wakeRequested = false;  // guarded by wakeMutex
    const std::chrono::steady_clock::time_point startTime = std::chrono::steady_clock::now();
};

}  // namespace lr8::app
