#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "chaos/line_analysis.h"
#include "chaos/recipes/recipe_choice.h"
#include "chaos/recipes/recipe_tables.h"
#include "chaos/twist/twist_engine.h"

namespace {

using namespace lr8::chaos;

// A busy 64-note line over a 64-step loop: 56 onsets of a C major figure that
// comes back a step higher, a longer gap every seventh note and four C major
// chords.
std::vector<LineNote> busyLine() {
    const double scale[] = {60, 62, 64, 65, 67, 69, 71, 72, 74, 76};
    const int figure[] = {0, 2, 4, 1};
    std::vector<LineNote> notes;
    double start = 0;
    for (int i = 0; i < 56; ++i) {
        const bool chord = i % 14 == 0;
        const double pitch = chord ? 60 : scale[figure[i % 4] + (i / 4) % 3];
        notes.push_back({start, 1, pitch, 0.8});
        if (chord) {
            for (double above : {4.0, 7.0}) notes.push_back({start, 1, pitch + above, 0.7});
        }
        start += i % 7 == 6 ? 2 : 1;
    }
    return notes;
}

const IntervalCorpus& corpus() {
    static const IntervalCorpus c = {{2, 2, -4, 5, -1, -2}, {1, 1, 1, -3, 7, -7, 2}};
    return c;
}

// One named recipe chosen and run as TWIST IT does it: seeded run, KEEP rules,
// the falling amounts when the result changes nothing.
void pickOneRecipe(benchmark::State& state, std::string family, std::string id) {
    const Analysis line = analyseLine(busyLine(), 64);
    double seed = 1;
    for (auto _ : state) {
        PickResult r = pickRecipe(line, family, id, 0.7, Keep{}, seed, corpus());
        benchmark::DoNotOptimize(r);
        seed += 1;
    }
}

void analyseBusyLine(benchmark::State& state) {
    const std::vector<LineNote> notes = busyLine();
    for (auto _ : state) benchmark::DoNotOptimize(analyseLine(notes, 64));
}
BENCHMARK(analyseBusyLine);

// Three other slots, 64 notes each: a bass on the beats, a pad of held
// triads and a chord part on the off-beats.
Context fullContext() {
    Context c;
    c.role = "LEAD";
    c.scale = {0, 2, 4, 5, 7, 9, 11};
    c.kickSteps = {0, 4, 8, 12};
    for (int i = 0; i < 64; ++i) {
        c.others.push_back({i * 1.0, 1, 36.0 + (i % 8), 1.2, true});
        c.others.push_back({(i / 4) * 4.0, 4, 60.0 + (i % 4) * 3, 1.5, false});
        c.others.push_back({i + 0.5, 0.5, 64.0 + (i % 5), 1.5, false});
    }
    return c;
}

// A press of TWIST IT: every family on auto, listening to three full slots.
void twistBusyLine(benchmark::State& state) {
    const std::vector<LineNote> notes = busyLine();
    TwistRequest request;
    request.rhythm = request.melody = request.motif = true;
    request.amount = 0.7;
    request.intervalCorpus = corpus();
    request.context = fullContext();
    request.role = "LEAD";
    for (auto _ : state) {
        TwistResult r = twistIt(notes, 64, request);
        benchmark::DoNotOptimize(r);
        request.seed += 1;
    }
}
BENCHMARK(twistBusyLine)->Unit(benchmark::kMillisecond);

const bool registered = [] {
    for (const char* family : {"rhythm", "melody", "motif"}) {
        for (const RecipeEntry& entry : recipeTable(family)) {
            benchmark::RegisterBenchmark((std::string("pickRecipe/") + family + "/" + entry.id).c_str(),
                                         pickOneRecipe, std::string(family), entry.id);
        }
    }
    return true;
}();

}  // namespace
