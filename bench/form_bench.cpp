/*
 * Times two ways of getting at a slot's FORM: rendering all its varied ranges, and asking for the
 * states again when nothing has changed. Both cases build the same session first, outside the
 * timed loop, with no audio device behind it. The first gathers the inputs and renders them in
 * each iteration, while the second calls on the session's cached answer.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "mix/null_io.h"
#include "model/storage/key_value_storage.h"
#include "session/lyrane.h"
#include "session/runtime/timer_queue.h"

namespace {

using namespace lr8;

// Four slots with a busy line of 12 notes on each of their sixteen ORIGINAL
// patterns, and slot 1's FORM of four ranges, each varied with listening
// twists and both curves.
struct FormSession {
    // The session gets pointers to these three members, so they are declared before it: they are
    // built first and destroyed after it.
    app::TimerQueue queue;
    model::KeyValueStorage storage{""};
    app::NullIo io;
    std::unique_ptr<app::Lyrane> lyrane;

    FormSession() {
        // A constant in place of a random draw keeps the session the same from run to run.
        lyrane = std::make_unique<app::Lyrane>(&io, &queue, &storage, nullptr, [] { return 0.5; });
        const double scale[] = {60, 62, 64, 65, 67, 69, 71, 72};
        for (app::Slot& slot : lyrane->slots) {
            for (int i = 0; i < 16; ++i) {
                model::Pattern& p = *slot.original[static_cast<std::size_t>(i)];
                p.part.usesNotes = true;
                for (int k = 0; k < 12; ++k) {
                    // Steps of 3 through 8 degrees visit each degree once before repeating. Slot 1
                    // sits two octaves lower: its first note in pattern 0 is scale[1], 62, less
                    // 24, so 38.
                    const double pitch = scale[(k * 3 + i + slot.number) % 8] - (slot.number == 1 ? 24 : 0);
                    p.part.notes.push_back(std::make_shared<model::Note>(model::Note{k * 1.25, 1, pitch, 0.8}));
                }
            }
        }
        std::vector<model::FormSegment> form;
        // The ranges differ on purpose: the one at 5 is a playback, the one at 9 walks, and the
        // seeds are 101, 105, 109 and 113.
        for (int at : {1, 5, 9, 13}) {
            model::FormSegment segment;
            segment.at = at;
            segment.kind = at == 5 ? "playback" : "plain";
            model::FormVary vary;
            vary.set.groups = {true, true, true};
            vary.set.amount = 70;
            vary.seed = 100 + at;
            vary.walk = at == 9;
            vary.energy = {0.5, -0.5, 0.9, -0.9};
            vary.groove = {0.4, -0.4, 0.8, -0.8};
            segment.vary = vary;
            form.push_back(segment);
        }
        lyrane->applyForm(lyrane->slots[0], form);
    }
};

void renderVariedForm(benchmark::State& state) {
    FormSession session;
    for (auto _ : state) {
        app::Lyrane& lyrane = *session.lyrane;
        const auto inputs = lyrane.formRenderInputs(lyrane.slots[0], lyrane.formSegments());
        model::PatternSet rendered = app::Lyrane::renderForm(inputs).passes;
        benchmark::DoNotOptimize(rendered);
    }
}
BENCHMARK(renderVariedForm)->Unit(benchmark::kMillisecond);

// The views' refresh: the inputs are unchanged, so the cache answers.
void cachedFormStates(benchmark::State& state) {
    FormSession session;
    // Fills the cache before timing, so the first iteration does not pay for a render.
    session.lyrane->formStates();
    for (auto _ : state) {
        std::array<int, 16> states = session.lyrane->formStates();
        benchmark::DoNotOptimize(states);
    }
}
BENCHMARK(cachedFormStates)->Unit(benchmark::kMicrosecond);

}  // namespace
