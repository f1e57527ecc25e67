#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "json/value.h"
#include "mix/null_io.h"
#include "session/lyrane.h"

namespace lr8 {
namespace {

// A full session: four slots with ORIGINAL, CAPTURED and BUILD of sixteen
// patterns holding 32 notes each, a lane value in every pattern, a FORM per
// slot and two lanes.
struct FullSession {
    FullSession() {
        app.addLane("knobModWheel");
        app.addLane("knobPitchBend");
        for (app::Slot& slot : app.slots) {
            app::SlotSets& sets = app.ensureSets(slot);
            for (model::PatternSet* list : {&slot.original, &sets.captured, &sets.build}) {
                for (const model::PatternPtr& pattern : *list) fill(*pattern);
            }
            model::FormSegment start;
            start.at = 1;
            start.kind = "playback";
            start.src = 1;
            model::FormSegment developing = start;
            developing.at = 2;
            developing.vary = model::FormVary{};
            developing.vary->walk = true;
            developing.vary->energy = {0.2, 0.4, 0.6};
            sets.segments = {start, developing};
        }
    }

    static void fill(model::Pattern& pattern) {
        pattern.part.usesNotes = true;
        for (int n = 0; n < 32; ++n) {
            auto note = std::make_shared<model::Note>();
            note->s = n * 0.5;
            note->l = 0.5;
            note->p = 48 + (n * 7) % 24;
            note->v = 0.5 + (n % 5) * 0.1;
            pattern.part.notes.push_back(note);
        }
        pattern.automationLane("knobModWheel")[3] = {0.25, true};
    }

    app::TimerQueue queue;
    model::KeyValueStorage storage{""};
    app::NullIo io;
    app::Lyrane app{&io, &queue, &storage};
};

// The periodic save's share under the model lock plus the saver's text.
void BM_WriteFullSession(benchmark::State& state) {
    FullSession session;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = json::stringifyJson(session.app.sessionValue(), 0);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// Parsing the stored text and reading it into the object, as at start-up.
void BM_ReadFullSession(benchmark::State& state) {
    FullSession source;
    const std::string text = json::stringifyJson(source.app.sessionValue(), 0);
    FullSession target;
    for (auto _ : state) {
        json::Value document;
        json::parseJson(text, document);
        benchmark::DoNotOptimize(target.app.readSession(document));
    }
}

BENCHMARK(BM_WriteFullSession)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFullSession)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lr8
