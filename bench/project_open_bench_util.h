#pragma once

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "files/project/project_file.h"
#include "files/project/project_music.h"
#include "gui/dirty_hooks.h"
#include "gui/project/project_files.h"
#include "mix/audio_engine.h"
#include "session/runtime/runtime_host.h"
#include "support/headless_lyrane.h"
#include "support/largest_project.h"
#include "support/temp_folder.h"

// Opening a project, measured in time and peak memory: through the session
// as Open calls it, and in the File menu with its snapshot and autosave.
namespace lr8::bench {

inline long statusKb(const char* key) {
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

inline void lengthenNumbers(std::vector<model::Note>& notes) {
    for (std::size_t k = 0; k < notes.size(); ++k) {
        notes[k].s = static_cast<double>(k % 48) / 3;
        notes[k].l = 1.0 / 3;
        notes[k].v = static_cast<double>(k + 1) / 127;
    }
}

inline void lengthenNumbers(model::Pattern& pattern) {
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
    if (model::ChaosState* twist = pattern.chaos ? &*pattern.chaos : nullptr) {
        for (std::vector<model::Note>* line : {&twist->base, &twist->committed}) lengthenNumbers(*line);
        if (twist->out) lengthenNumbers(*twist->out);
        if (twist->res) lengthenNumbers(twist->res->notes);
    }
}

// The largest project the program keeps: slot 1's P1 of each set with every
// list at its limit (1,024 notes a list), copied into as many positions as
// the bound on a project's text takes (files::kMaxProjectFileBytes: 128 MB).
// With `longestNumbers`, every note of them has the longest number texts the
// program writes (recorded velocities, thirds of a step).
inline std::string largestKeptText(bool longestNumbers) {
    test::HeadlessLyrane h;
    h.queue.advance(10000);
    h.app->ensureEngine();
    test::fillPatternsToTheirLimits(*h.app);
    std::size_t bytes[3];
    for (int set = 0; set < 3; ++set) {
        model::Pattern& source = *test::setOf(*h.app, 0, set)[0];
        if (longestNumbers) lengthenNumbers(source);
        bytes[set] = files::patternListToJson({model::clonePattern(source)}).items[0].text.size() + 1;
    }
    // Each copy adds its source's text; a megabyte is left for the rest.
    std::size_t total = h.app->projectText().size();
    int count = 0;
    for (int k = 0; k < 192; ++k) {
        const int set = (k / 16) % 3;
        if (k % 48 % 16 != 0 || k / 48 != 0) {
            if (total + bytes[set] + (1u << 20) > files::kMaxProjectFileBytes) break;
            total += bytes[set];
        }
        count = k + 1;
    }
    test::copyFullPatterns(*h.app, count);
    return h.app->projectText();
}

inline const std::string& largestText(bool longestNumbers) {
    static const std::string texts[2] = {largestKeptText(false), largestKeptText(true)};
    return texts[longestNumbers ? 1 : 0];
}

// Lyrane::loadProjectText as Open calls it, the session's save handed to a
// sink as the runtime host's saver thread takes it. "opened" is 0 for a text
// refused; "written_MB" is what Save would then write (Lyrane::projectText).
inline void openThroughTheSession(benchmark::State& state, const std::string& text) {
    Peak peak;
    bool opened = false;
    std::size_t written = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<test::HeadlessLyrane>();
        json::Value handed;
        target->app->sessionSink = [&handed](json::Value value) { handed = std::move(value); };
        peak.start();
        state.ResumeTiming();
        opened = target->app->loadProjectText(text).ok;
        state.PauseTiming();
        peak.stop();
        if (opened) written = target->app->projectText().size();
        target.reset();
        state.ResumeTiming();
    }
    state.counters["text_MB"] = static_cast<double>(text.size()) / (1024 * 1024);
    state.counters["opened"] = opened;
    state.counters["written_MB"] = static_cast<double>(written) / (1024 * 1024);
    peak.report(state);
}

// Open in the File menu: the text read from disk, loaded, its snapshot made
// for the unsaved-changes mark and written to the recovery folder.
inline void openInTheFileMenu(benchmark::State& state, const std::string& text) {
    const juce::ScopedJuceInitialiser_GUI juce;
    test::TempFolder temp;
    const juce::File song(juce::String((temp.path() / "opened.lyrane").string()));
    song.replaceWithData(text.data(), text.size());
    Peak peak;
    bool opened = false;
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
        opened = files->openProject(song, false);
        state.PauseTiming();
        peak.stop();
        files.reset();
        host.reset();
        state.ResumeTiming();
    }
    state.counters["text_MB"] = static_cast<double>(text.size()) / (1024 * 1024);
    state.counters["opened"] = opened;
    peak.report(state);
}

// The autosave tick after a change, as every five seconds while one works on
// the opened project: what the message thread spends, the capture with the
// model lock held; the text is made, compared and written to the recovery
// folder on the recovery copy's writer thread, waited for outside the tick.
inline void autosaveTicks(benchmark::State& state, const std::string& text) {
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
        host->app->loadProjectText(text);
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
        // The text and the write are the writer thread's, waited for outside the tick.
        state.PauseTiming();
        files.keepRecoveryNow();
        state.ResumeTiming();
        ++ticks;
    }
    state.counters["lock_ms"] = heldMs / ticks;
}

}  // namespace lr8::bench
