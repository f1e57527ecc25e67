#include <benchmark/benchmark.h>

#include <memory>

#include "generator/idea_analysis.h"
#include "generator/ladder/variation_builder.h"
#include "generator/ladder/variation_ladder.h"
#include "support/idea_builder.h"

namespace {

using namespace lr8::app;

// One GENERATE: the analysis and 8 levels of up to 6 candidates each, every
// part switched on. It runs on the message thread with the model lock held,
// so it should stay well under 50 ms.
void BM_Generate(benchmark::State& state) {
    const IdeaSnapshot idea = lr8::test::songIdea();
    GenState gen;
    for (const char* role : {"bass", "chords", "melody", "pad", "perc", "drums"}) gen.parts[role] = true;
    double draw = 0.1;
    for (auto _ : state) {
        generateVariations(idea, gen, [&draw] { return draw; });
        draw = draw < 0.9 ? draw + 0.1 : 0.1;
        benchmark::DoNotOptimize(gen.variations.data());
    }
    state.SetLabel("4 slots x 4 bars, all parts");
}
BENCHMARK(BM_Generate)->Unit(benchmark::kMillisecond);

// The worst case, when no level stops early: all 48 candidates with their
// shapes and similarities.
void BM_FortyEightCandidates(benchmark::State& state) {
    const IdeaSnapshot idea = lr8::test::songIdea();
    std::map<std::string, bool> parts;
    for (const char* role : {"bass", "chords", "melody", "pad", "perc", "drums"}) parts[role] = true;
    const IdeaAnalysis analysis = analyseIdea(idea, {});
    const std::vector<PartShape> ideaList = ideaShapes(idea, parts);
    for (auto _ : state) {
        double similarity = 0;
        for (int level = 0; level < 8; ++level) {
            for (int t = 0; t < 6; ++t) {
                const GenVariationPtr v = buildVariation(idea, analysis, parts, 0, 0, level, t * 7919 + 1);
                const std::vector<PartShape> shapes = variationShapes(idea, *v, parts);
                for (std::size_t i = 0; i < shapes.size(); ++i) similarity += partSimilarity(ideaList[i], shapes[i]);
            }
        }
        benchmark::DoNotOptimize(similarity);
    }
}
BENCHMARK(BM_FortyEightCandidates)->Unit(benchmark::kMillisecond);

}  // namespace
