#include <benchmark/benchmark.h>

#include <cstring>
#include <malloc.h>
#include <fstream>
#include <memory>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/dirty_hooks.h"
#include "gui/project/project_files.h"
#include "mix/audio_engine.h"
#include "session/runtime_host.h"
#include "support/headless_lyrane.h"
#include "support/largest_project.h"
#include "support/temp_folder.h"

// The largest project the program makes: every one of its 192 patterns with
// every list at its limit (made through the session, then copied), opened
// and saved. "program's numbers" keeps the numbers as the program wrote
// them; "longest numbers" gives every note the longest number texts the
// program writes (recorded velocities, thirds of a step). Measured, not
// asserted.
namespace lr8 {
namespace {

long statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::strlen(key)));
    }
    return 0;
}

// The process's largest resident size while a call runs (peak_MB), and how
// far above its size at the call's start that is (open_MB): the benchmark
// keeps texts of its own, which the first counts and the second does not.
class Peak {
public:
    void start() {
        malloc_trim(0);  // what earlier work freed goes back, so that the peak is this call's
        startMb_ = statusKb("VmRSS:") / 1024.0;
        std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from here
    }
    void stop() {
        const double peak = statusKb("VmHWM:") / 1024.0;
        peakMb_ = std::max(peakMb_, peak);
        aboveMb_ = std::max(aboveMb_, peak - startMb_);
    }
    void report(benchmark::State& state) const {
        state.counters["peak_MB"] = peakMb_;
        state.counters["open_MB"] = aboveMb_;
    }

private:
    double startMb_ = 0, peakMb_ = 0, aboveMb_ = 0;
};

void lengthenNumbers(std::vector<model::Note>& notes) {
    for (std::size_t k = 0; k < notes.size(); ++k) {
        notes[k].s = static_cast<double>(k % 48) / 3;
        notes[k].l = 1.0 / 3;
        notes[k].v = static_cast<double>(k + 1) / 127;
    }
}

void lengthenNumbers(model::Pattern& pattern) {
    for (std::size_t k = 0; k < pattern.part.notes.size(); ++k) {
        std::vector<model::Note> one{*pattern.part.notes[k]};
        lengthenNumbers(one);
        *pattern.part.notes[k] = one[0];
    }
    if (model::XfState* xf = pattern.xfBlock ? &*pattern.xfBlock : nullptr) {
        for (model::NoteList& list : xf->undo) lengthenNumbers(list.notes);
        for (auto* list : {&xf->orig, &xf->pending}) {
            if (*list) lengthenNumbers((*list)->notes);
        }
        for (auto& list : xf->dumps) {
            if (list) lengthenNumbers(list->notes);
        }
    }
}

const std::string& largestText(bool longestNumbers) {
    static const std::string texts[2] = {[] {
                                             test::HeadlessLyrane h;
                                             h.queue.advance(10000);
                                             h.app->ensureEngine();
                                             test::fillPatternsToTheirLimits(*h.app);
                                             test::copyFullPatterns(*h.app, 192);
                                             return h.app->projectText();
                                         }(),
                                         [] {
                                             test::HeadlessLyrane h;
                                             h.queue.advance(10000);
                                             h.app->ensureEngine();
                                             test::fillPatternsToTheirLimits(*h.app);
                                             app::SlotSets& sets = h.app->ensureSets(h.app->slots[0]);
                                             for (auto* list : {&h.app->slots[0].original, &sets.captured, &sets.build})
                                                 lengthenNumbers(*(*list)[0]);
                                             test::copyFullPatterns(*h.app, 192);
                                             return h.app->projectText();
                                         }()};
    return texts[longestNumbers ? 1 : 0];
}

void label(benchmark::State& state) { state.SetLabel(state.range(0) ? "longest numbers" : "program's numbers"); }

// Lyrane::loadProjectText as Open calls it, the session's save handed to a
// sink as the runtime host's saver thread takes it.
void BM_LargestProjectOpen(benchmark::State& state) {
    const std::string& text = largestText(state.range(0) != 0);
    Peak peak;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<test::HeadlessLyrane>();
        json::Value handed;
        target->app->sessionSink = [&handed](json::Value value) { handed = std::move(value); };
        peak.start();
        state.ResumeTiming();
        const files::LoadReport report = target->app->loadProjectText(text);
        benchmark::DoNotOptimize(report.ok);
        state.PauseTiming();
        peak.stop();
        target.reset();
        state.ResumeTiming();
    }
    label(state);
    state.counters["text_MB"] = static_cast<double>(text.size()) / (1024 * 1024);
    peak.report(state);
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

// Open in the File menu: the text read from disk, loaded, its snapshot made
// for the unsaved-changes mark and written to the recovery folder.
void BM_LargestProjectOpenInTheFileMenu(benchmark::State& state) {
    const juce::ScopedJuceInitialiser_GUI juce;
    test::TempFolder temp;
    const juce::File song(juce::String((temp.path() / "largest.lyrane").string()));
    song.replaceWithData(largestText(state.range(0) != 0).data(), largestText(state.range(0) != 0).size());
    Peak peak;
    for (auto _ : state) {
        state.PauseTiming();
        gui::DirtyHooks hooks;
        auto host = std::make_unique<app::RuntimeHost>(std::make_shared<mix::AudioEngine>(48000.0, 120.0), "", &hooks);
        gui::ViewContext context;
        context.core = host.get();
        context.hooks = &hooks;
        auto files = std::make_unique<gui::ProjectFiles>(&context,
                                                         juce::File(juce::String((temp.path() / "Recovery").string())));
        files->quiet = true;
        peak.start();
        state.ResumeTiming();
        benchmark::DoNotOptimize(files->openProject(song, false));
        state.PauseTiming();
        peak.stop();
        files.reset();
        host.reset();
        state.ResumeTiming();
    }
    label(state);
    peak.report(state);
}
BENCHMARK(BM_LargestProjectOpenInTheFileMenu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The autosave tick after a change, as every five seconds while one works on
// such a project: the capture (the model lock held) and the text made on the
// message thread, compared and written to the recovery folder.
void BM_LargestProjectAutosaveTick(benchmark::State& state) {
    const juce::ScopedJuceInitialiser_GUI juce;
    test::TempFolder temp;
    gui::DirtyHooks hooks;
    auto host = std::make_unique<app::RuntimeHost>(std::make_shared<mix::AudioEngine>(48000.0, 120.0), "", &hooks);
    gui::ViewContext context;
    context.core = host.get();
    context.hooks = &hooks;
    gui::ProjectFiles files(&context, juce::File(juce::String((temp.path() / "Recovery").string())));
    files.quiet = true;
    {
        const std::lock_guard<app::ModelLock> lock(host->app->lock);
        host->app->loadProjectText(largestText(state.range(0) != 0));
    }
    double heldMs = 0;
    int ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            const std::lock_guard<app::ModelLock> lock(host->app->lock);
            host->app->setTempo(ticks % 2 == 0 ? 121 : 122);
        }
        host->maxUiLockHold.exchange(0.0);
        state.ResumeTiming();
        files.timerCallback();
        heldMs += host->maxUiLockHold.exchange(0.0);
        ++ticks;
    }
    label(state);
    state.counters["lock_ms"] = heldMs / ticks;
}
BENCHMARK(BM_LargestProjectAutosaveTick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace lr8
