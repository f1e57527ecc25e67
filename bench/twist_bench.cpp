#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "chaos/line_analysis.h"
#include "chaos/recipe_choice.h"
#include "chaos/recipe_tables.h"

namespace {

using namespace lr8::chaos;

// A busy 64-note line over a 64-step loop: 56 onsets, a four-note figure that
// comes back transposed, a longer gap every seventh note and four chords.
std::vector<LineNote> busyLine() {
    std::vector<LineNote> notes;
    const double figure[] = {0, 2, 4, -1};
    double start = 0;
    for (int i = 0; i < 56; ++i) {
        const double pitch = 60 + figure[i % 4] + 2 * ((i / 4) % 3);
        notes.push_back({start, 1, pitch, 0.8});
        if (i % 14 == 0) {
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
