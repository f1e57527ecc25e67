#include <benchmark/benchmark.h>

#include <mutex>

#include "gui/page/lyrane_view.h"
#include "mix/audio_engine.h"
#include "session/runtime/runtime_host.h"
#include "support/full_project.h"

namespace lr8 {
namespace {

// The whole page, the automation panel shown with three lanes over four
// patterns, on a runtime host that is never started, so the figures are the
// refresh pass's own work with the model lock held.
struct Page {
    Page() {
        host = std::make_unique<app::RuntimeHost>(std::make_shared<mix::AudioEngine>(48000.0, 120.0), "", &hooks);
        view = std::make_unique<gui::LyraneView>(
            host.get(), &hooks, nullptr, [] { return 0.0; }, [] { return 0.0f; }, [] { return juce::String(); });
        app::Lyrane& model = *host->app;
        {
            const std::lock_guard<app::ModelLock> lock(model.lock);
            for (const char* id : {"knobPitchBend", "knobModWheel", "knobDrumEchoWet"}) model.addLane(id);
            model.toggleLaneMode("knobModWheel");
            model.setLoopRange(1, 4);
            for (int step = 0; step < 16; ++step) {
                model.setLaneStep("knobPitchBend", 1 + step % 4, step, step / 15.0);
                model.setLaneStep("knobModWheel", 1 + step % 4, step, 1 - step / 15.0);
            }
        }
        view->showAutomation(true);
    }
    juce::ScopedJuceInitialiser_GUI gui;
    gui::DirtyHooks hooks;
    std::unique_ptr<app::RuntimeHost> host;
    std::unique_ptr<gui::LyraneView> view;
};

// Thirty times a second with nothing changed: every panel's refresh sees a
// clean flag, the status line and the keys compare and stay.
void BM_RefreshPassNothingChanged(benchmark::State& state) {
    Page page;
    page.view->refreshPass();
    for (auto _ : state) benchmark::DoNotOptimize(page.view->refreshPass());
}

// A full change: the flag is up, the recording state, the wheels and the
// held notes differ from the last pass, so the status line is rebuilt and
// repainted, the wheel values repainted and a key synchronised each time.
void BM_RefreshPassEverythingChanged(benchmark::State& state) {
    Page page;
    app::Lyrane& model = *page.host->app;
    gui::GlobalControls& controls = page.view->getGlobalControls();
    bool on = false;
    for (auto _ : state) {
        on = !on;
        {
            const std::lock_guard<app::ModelLock> lock(model.lock);
            model.recording = on;
            model.setNoteHeld(48, on);
        }
        controls.modWheel.setValue(on ? 0.75 : 0.25, juce::dontSendNotification);
        page.hooks.dirty.exchange(true);
        benchmark::DoNotOptimize(page.view->refreshPass());
    }
}

// The pass after a sound switch, as a click on a browser row makes it: the
// active slot takes the next sound of the library (engines alternate), the
// flag is up and every panel reads the new sound.
void BM_RefreshPassAfterSoundSwitch(benchmark::State& state) {
    Page page;
    app::Lyrane& model = *page.host->app;
    page.view->refreshPass();
    int index = 0;
    for (auto _ : state) {
        {
            const std::lock_guard<app::ModelLock> lock(model.lock);
            model.loadLibrarySound(index++ % 40);
        }
        page.hooks.dirty.exchange(true);
        benchmark::DoNotOptimize(page.view->refreshPass());
    }
}

// The pass after a pill press on a full project whose patterns moved since
// that slot was last shown (EVOLVE on the slot shown before), so every panel
// reads another slot and the positions' FORM states are worked out again.
void BM_RefreshPassAfterSlotSwitchOnAFullProject(benchmark::State& state) {
    Page page;
    app::Lyrane& model = *page.host->app;
    {
        const std::lock_guard<app::ModelLock> lock(model.lock);
        test::fillFullProject(model);
    }
    page.view->refreshPass();
    int slot = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            const std::lock_guard<app::ModelLock> lock(model.lock);
            model.evolve();
            model.evolve();
            slot = (slot + 1) % app::Lyrane::kSlots;
            model.setActiveSlot(slot);
        }
        page.hooks.dirty.exchange(true);
        state.ResumeTiming();
        benchmark::DoNotOptimize(page.view->refreshPass());
    }
}

// One frame of the window drawn by the software renderer: the visible part
// of the page with every panel, at 1427 wide with the automation lanes
// (argument 1) or at 917 without them (argument 0).
void BM_PagePaint(benchmark::State& state) {
    Page page;
    page.view->showAutomation(state.range(0) != 0);
    page.view->refreshPass();
    juce::Image frame(juce::Image::ARGB, page.view->getWidth(), page.view->getHeight(), true,
                      juce::SoftwareImageType());
    for (auto _ : state) {
        juce::Graphics g(frame);
        page.view->paintEntireComponent(g, true);
    }
}

// The automation panel's share of a frame: the panel with its three lanes.
void BM_AutomationPanelPaint(benchmark::State& state) {
    Page page;
    page.view->refreshPass();
    juce::Component& panel = page.view->getAutoSection();
    juce::Image frame(juce::Image::ARGB, panel.getWidth(), page.view->getHeight(), true, juce::SoftwareImageType());
    for (auto _ : state) {
        juce::Graphics g(frame);
        panel.paintEntireComponent(g, true);
    }
}

BENCHMARK(BM_RefreshPassNothingChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshPassEverythingChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshPassAfterSoundSwitch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefreshPassAfterSlotSwitchOnAFullProject)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PagePaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutomationPanelPaint)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lr8
