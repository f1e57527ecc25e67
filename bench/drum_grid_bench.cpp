#include <benchmark/benchmark.h>

#include <mutex>

#include "gui/drums/drum_grid.h"
#include "gui/look/lyrane_look.h"
#include "mix/audio_engine.h"
#include "session/runtime/runtime_host.h"

namespace lr8 {
namespace {

// The drum grid at its size on the panel, over a runtime host that is never
// started, showing a pattern with a beat and one lane muted.
struct Grid {
    Grid() {
        juce::LookAndFeel::setDefaultLookAndFeel(&look);
        host = std::make_unique<app::RuntimeHost>(std::make_shared<mix::AudioEngine>(48000.0, 120.0), "", &hooks);
        context.core = host.get();
        context.hooks = &hooks;
        grid = std::make_unique<gui::DrumGrid>(&context, &selectedLane);
        grid->setBounds(0, 0, 830, 290);
        app::Lyrane& model = *host->app;
        const std::lock_guard<app::ModelLock> lock(model.lock);
        for (int step = 0; step < 16; step += 2) model.setDrumStep(1, 7, step, true);
        model.toggleDrumLaneMute(8);
        grid->refresh(model, true);
    }
    ~Grid() { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    juce::ScopedJuceInitialiser_GUI gui;
    gui::LyraneLook look;
    gui::DirtyHooks hooks;
    std::unique_ptr<app::RuntimeHost> host;
    gui::ViewContext context;
    int selectedLane = 0;
    std::unique_ptr<gui::DrumGrid> grid;
};

// Thirty times a second with nothing changed: the grid compares the playing
// step, the selected lane and the eleven sends, and repaints nothing.
void BM_DrumGridRefreshNothingChanged(benchmark::State& state) {
    Grid stage;
    app::Lyrane& model = *stage.host->app;
    const std::lock_guard<app::ModelLock> lock(model.lock);
    for (auto _ : state) stage.grid->refresh(model, false);
}

// One paint of the whole grid: 176 cells, 22 buttons, 11 turned knob pictures.
void BM_DrumGridFullPaint(benchmark::State& state) {
    Grid stage;
    juce::Image image(juce::Image::ARGB, 830, 290, true);
    for (auto _ : state) {
        juce::Graphics g(image);
        stage.grid->paint(g);
    }
}

BENCHMARK(BM_DrumGridRefreshNothingChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrumGridFullPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lr8
