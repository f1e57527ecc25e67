#include <benchmark/benchmark.h>

#include <mutex>

#include "session/clock_io.h"
#include "session/lyrane.h"
#include "support/busy_patterns.h"

namespace lr8 {
namespace {

// Four slots playing a note on every step of a 16-note pattern and all eleven
// drum lanes hitting on every step, transport running; each slot event
// reaches a silent engine, so the figures are the session's own work.
struct PlayingSession {
    PlayingSession(double bpm, double clockDiv) {
        test::fillEverything(lyrane);
        lyrane.setTempo(bpm);
        lyrane.setClockDiv(clockDiv);
        lyrane.startPlayback();
    }
    app::TimerQueue queue;
    model::KeyValueStorage storage{""};
    app::ClockIo io{&queue};
    app::Lyrane lyrane{&io, &queue, &storage};
};

// One pass of the timer thread at 220 BPM: take the model lock, run the
// timers due in the next 1.5 ms (the thread's pace), release.
void BM_TimerPassWhilePlaying(benchmark::State& state) {
    PlayingSession session(220, 6);
    long events = 0;
    session.lyrane.playedSink = [&events](const app::Lyrane::PlayedEvent&) { ++events; };
    for (auto _ : state) {
        std::lock_guard<app::ModelLock> model(session.lyrane.lock);
        session.queue.advance(1.5);
    }
    state.counters["events/pass"] = benchmark::Counter(static_cast<double>(events) / state.iterations());
    state.counters["ticks/pass"] = benchmark::Counter(session.lyrane.tickCount / state.iterations());
}
BENCHMARK(BM_TimerPassWhilePlaying)->Unit(benchmark::kMicrosecond);

// One step of sixteenths at clock division 3: three ticks, the first of which
// starts the step, where every slot releases one note and starts the next and
// all lanes hit.
void BM_StepOfThreeTicks(benchmark::State& state) {
    PlayingSession session(120, 3);
    double t = 0;
    for (auto _ : state) {
        std::lock_guard<app::ModelLock> model(session.lyrane.lock);
        for (int tick = 0; tick < 3; ++tick) {
            session.lyrane.clockTick(t);
            t += 0.01;
        }
    }
}
BENCHMARK(BM_StepOfThreeTicks)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lr8
