#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>

#include "model/pattern.h"
#include "session/clock_io.h"
#include "session/lyrane.h"

namespace lr8 {
namespace {

// One clock tick that starts a step holding a single note whose division
// count, read from a file, is r (the program itself writes at most 4). Slot 1
// plays it into a silent engine, so the figure is the session's own work
// under the model lock; the timer thread's pass has about a millisecond.
void BM_TickOverANoteOfManyDivisions(benchmark::State& state) {
    app::TimerQueue queue;
    model::KeyValueStorage storage{""};
    app::ClockIo io{&queue};
    app::Lyrane lyrane{&io, &queue, &storage};
    model::Pattern& pattern = *lyrane.slots[0].original[0];
    pattern.part.usesNotes = true;
    pattern.part.notes.push_back(
        std::make_shared<model::Note>(model::Note{0, 1, 48, 0.8, static_cast<double>(state.range(0))}));
    long events = 0;
    lyrane.playedSink = [&events](const app::Lyrane::PlayedEvent&) { ++events; };
    double time = 1;
    for (auto _ : state) {
        std::lock_guard<app::ModelLock> model(lyrane.lock);
        lyrane.tickSlot(0, true, 1, 1, time);
        time += 0.125;
    }
    state.counters["events/tick"] = benchmark::Counter(static_cast<double>(events) / state.iterations());
}
BENCHMARK(BM_TickOverANoteOfManyDivisions)->Arg(4)->Arg(10'000'000)->Arg(10'000'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lr8
