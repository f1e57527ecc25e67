#include <benchmark/benchmark.h>

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/dirty_hooks.h"
#include "gui/project/project_files.h"
#include "mix/audio_engine.h"
#include "session/runtime/runtime_host.h"
#include "support/full_project.h"
#include "support/temp_folder.h"

// The autosave tick on a full project (four slots, three sets of sixteen
// patterns each): the time the model lock is held (the capture, which the
// sequencer's timer thread waits for) and the whole tick, the message
// thread's time; the text is made and, after a change, written on the
// recovery copy's writer thread. Measured, not asserted: the lock should stay
// under 5 ms.
namespace lr8 {
namespace {

struct AutosaveStage {
    AutosaveStage() {
        host = std::make_unique<app::RuntimeHost>(std::make_shared<mix::AudioEngine>(48000.0, 120.0), "", &hooks);
        context.core = host.get();
        context.hooks = &hooks;
        {
            const std::lock_guard<app::ModelLock> lock(host->app->lock);
            test::fillFullProject(*host->app);
        }
        files = std::make_unique<gui::ProjectFiles>(&context,
                                                    juce::File(juce::String((temp.path() / "Recovery").string())));
        files->quiet = true;
    }
    void change(double bpm) {
        const std::lock_guard<app::ModelLock> lock(host->app->lock);
        host->app->setTempo(bpm);
    }

    juce::ScopedJuceInitialiser_GUI juce;
    test::TempFolder temp;
    gui::DirtyHooks hooks;
    std::unique_ptr<app::RuntimeHost> host;
    gui::ViewContext context;
    std::unique_ptr<gui::ProjectFiles> files;
};

void tick(benchmark::State& state, bool changeEachTime) {
    AutosaveStage stage;
    double heldMs = 0;
    double longestHeldMs = 0;
    int ticks = 0;
    for (auto _ : state) {
        if (changeEachTime) {
            state.PauseTiming();
            stage.change(ticks % 2 == 0 ? 121 : 122);
            state.ResumeTiming();
        }
        stage.host->maxUiLockHold.exchange(0.0);
        stage.files->timerCallback();
        const double held = stage.host->maxUiLockHold.exchange(0.0);
        // The write itself is the writer thread's: waited for outside the tick.
        state.PauseTiming();
        stage.files->keepRecoveryNow();
        state.ResumeTiming();
        heldMs += held;
        longestHeldMs = std::max(longestHeldMs, held);
        ++ticks;
    }
    state.counters["lock_ms"] = heldMs / ticks;
    state.counters["lock_max_ms"] = longestHeldMs;
    state.counters["bytes"] =
        static_cast<double>(stage.files->lastAutosavedText ? stage.files->lastAutosavedText->size() : 0);
}

// A change since the last tick: capture, text, comparison, both files written.
void BM_AutosaveTickAfterAChange(benchmark::State& state) { tick(state, true); }
BENCHMARK(BM_AutosaveTickAfterAChange)->Unit(benchmark::kMillisecond);

// Nothing changed: capture, text and comparison only.
void BM_AutosaveTickIdle(benchmark::State& state) { tick(state, false); }
BENCHMARK(BM_AutosaveTickIdle)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lr8
