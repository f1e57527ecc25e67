#include <benchmark/benchmark.h>

#include <vector>

#include "chaos/twist/cauldron.h"
#include "model/pattern.h"

namespace {

using namespace lr8;

// 64 notes, four a step over the 16-step loop: a C major figure.
std::vector<model::Note> busyLine() {
    const double scale[] = {60, 62, 64, 65, 67, 69, 71, 72, 74, 76};
    std::vector<model::Note> notes;
    for (int i = 0; i < 64; ++i) notes.push_back({i * 0.25, 0.25, scale[(i * 3) % 10], 0.8});
    return notes;
}

// One cook of five ingredients (recipes of every family and the octave move).
void BM_CauldronCookFive(benchmark::State& state) {
    const model::PatternPtr pattern = model::makePattern(0);
    const std::vector<model::Note> notes = busyLine();
    const chaos::IntervalCorpus corpus = {{2, 2, -4, 5, -1, -2}, {1, 1, 1, -3, 7, -7, 2}};
    const std::vector<int> pot = {0, 2, 3, 9, 12};  // Honey, Moonwater, Pepper, Mirror, Spiral
    double seed = 1;
    for (auto _ : state) {
        chaos::CauldronDish dish = chaos::cookCauldron(notes, *pattern, pot, seed, {}, corpus, {});
        benchmark::DoNotOptimize(dish.notes.data());
        seed += 1;
    }
}
BENCHMARK(BM_CauldronCookFive)->Unit(benchmark::kMillisecond);

}  // namespace
