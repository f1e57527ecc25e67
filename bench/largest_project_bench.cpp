#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/dirty_hooks.h"
#include "gui/project/project_files.h"
#include "mix/audio_engine.h"
#include "project_open_bench_util.h"
#include "session/runtime/runtime_host.h"
#include "support/headless_lyrane.h"
#include "support/temp_folder.h"

// The largest project the program keeps: slot 1's P1 of each set with every
// list at its limit, 1,024 notes a list (made through the session), copied
// into as many positions as the 128 MB bound takes (all 192 so would take
// some 540 MB, which Save and the autosave refuse), opened and saved.
// "program's numbers" keeps the numbers as the program wrote them; "longest
// numbers" gives every note the longest number texts the program writes
// (recorded velocities, thirds of a step). Measured, not asserted.
namespace lr8 {
namespace {

using bench::largestText;

void label(benchmark::State& state) { state.SetLabel(state.range(0) ? "longest numbers" : "program's numbers"); }

// Open through the session, as the File menu calls it.
void BM_LargestProjectOpen(benchmark::State& state) {
    bench::openThroughTheSession(state, largestText(state.range(0) != 0));
    label(state);
}
BENCHMARK(BM_LargestProjectOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Lyrane::projectText: the capture and the text Save writes.
void BM_LargestProjectText(benchmark::State& state) {
    test::HeadlessLyrane h;
    h.app->loadProjectText(largestText(state.range(0) != 0));
    std::size_t bytes = 0;
    for (auto _ : state) bytes = h.app->projectText().size();
    label(state);
    state.counters["text_MB"] = static_cast<double>(bytes) / (1024 * 1024);
}
BENCHMARK(BM_LargestProjectText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The session's save every five seconds: the session document made under the
// model lock on the runtime host's timer thread (the sequencer's clock waits
// for it), then handed to the saver thread.
void BM_LargestProjectSessionSave(benchmark::State& state) {
    test::HeadlessLyrane h;
    json::Value handed;
    h.app->sessionSink = [&handed](json::Value value) { handed = std::move(value); };
    h.app->loadProjectText(largestText(state.range(0) != 0));
    for (auto _ : state) h.app->saveSession();
    label(state);
}
BENCHMARK(BM_LargestProjectSessionSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Open in the File menu, with its snapshot and autosave.
void BM_LargestProjectOpenInTheFileMenu(benchmark::State& state) {
    bench::openInTheFileMenu(state, largestText(state.range(0) != 0));
    label(state);
}
BENCHMARK(BM_LargestProjectOpenInTheFileMenu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The autosave tick after a change, while one works on such a project.
void BM_LargestProjectAutosaveTick(benchmark::State& state) {
    bench::autosaveTicks(state, largestText(state.range(0) != 0));
    label(state);
}
BENCHMARK(BM_LargestProjectAutosaveTick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace lr8
