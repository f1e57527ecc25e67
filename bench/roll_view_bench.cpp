#include <benchmark/benchmark.h>

#include <mutex>

#include <juce_events/juce_events.h>

#include "gui/sequencer/editors/roll_view.h"
#include "gui/support/editor_material.h"
#include "session/clock_io.h"

namespace lr8 {
namespace {

// The piano roll at its folded-lane size, 816 x 228, showing 64 notes of a
// C major pattern (rings, a selected note, DENSITY leaving some out).
struct RollOnPattern {
    RollOnPattern() {
        gui::drawEditorMaterial(lyrane, 53);
        lyrane.slots[0].original[0]->xf().density = 80;
        lyrane.selectedNote = lyrane.slots[0].original[0]->part.notes[3];
        roll.setSize(816, 228);
        gui::PositionStates states(lyrane);
        roll.refreshFromModel(lyrane, true, states);
    }
    juce::ScopedJuceInitialiser_GUI juce;
    app::TimerQueue queue;
    model::KeyValueStorage storage{""};
    app::ClockIo io{&queue};
    app::Lyrane lyrane{&io, &queue, &storage};
    gui::ViewContext context;
    gui::RollView roll{context};
};

// The 30 Hz pass when nothing was edited: the roll only compares what it saw.
void BM_RollRefreshUnchanged(benchmark::State& state) {
    RollOnPattern setup;
    for (auto _ : state) {
        std::lock_guard<app::ModelLock> model(setup.lyrane.lock);
        gui::PositionStates states(setup.lyrane);
        setup.roll.refreshFromModel(setup.lyrane, false, states);
    }
    state.counters["notes"] = static_cast<double>(setup.roll.drawnNotes().size());
}
BENCHMARK(BM_RollRefreshUnchanged)->Unit(benchmark::kMicrosecond);

// One full paint of the roll into an image.
void BM_RollPaint(benchmark::State& state) {
    RollOnPattern setup;
    juce::Image image(juce::Image::ARGB, 816, 228, true);
    for (auto _ : state) {
        juce::Graphics g(image);
        setup.roll.paint(g);
    }
    state.counters["notes"] = static_cast<double>(setup.roll.drawnNotes().size());
}
BENCHMARK(BM_RollPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lr8
