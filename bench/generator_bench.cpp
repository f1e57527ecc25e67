#include <benchmark/benchmark.h>

#include <memory>

#include "generator/drum_bar.h"
#include "generator/idea_analysis.h"
#include "generator/idea_roles.h"
#include "generator/variation_builder.h"
#include "generator/variation_ladder.h"
#include "model/pattern.h"

namespace {

using namespace lr8::app;

// A four-bar idea on all four slots (bass, chords, lead, pad) over
// I-vi-IV-V in C, with a backbeat and eighth hats: what GENERATE meets on a
// well-filled page.
IdeaSnapshot fullIdea() {
    IdeaSnapshot idea;
    const double roots[] = {0, 9, 5, 7};
    const char* names[] = {"BASS", "CHORDS", "LEAD", "PAD"};
    for (int s = 0; s < 4; ++s) {
        IdeaPart part;
        part.slot = s;
        part.roleName = names[s];
        part.played = lr8::model::makeDefaultPatterns();
        for (int j = 0; j < 4; ++j) {
            const double root = roots[j];
            IdeaNotes& bar = part.bars[j];
            if (s == 0) {
                for (double step : {0.0, 3.0, 8.0, 11.0}) bar.push_back({step, 2, 36 + root, 0.9});
            } else if (s == 1) {
                for (double step : {0.0, 8.0}) {
                    for (double tone : {0.0, 4.0, 7.0}) bar.push_back({step, 6, 60 + root + tone, 0.7});
                }
            } else if (s == 2) {
                const double line[] = {72, 74, 76, 79, 76, 74};
                for (int i = 0; i < 6; ++i) bar.push_back({i * 2.5, 2, line[i] + (j % 2), 0.8});
            } else {
                for (double tone : {0.0, 7.0, 16.0}) bar.push_back({0, 16, 55 + root + tone, 0.5});
            }
        }
        idea.parts.push_back(part);
    }
    for (int j = 0; j < 4; ++j) {
        for (double step : {0.0, 8.0, 10.0}) setDrumHit(idea.drums[j], "BD", step, 1);
        for (double step : {4.0, 12.0}) setDrumHit(idea.drums[j], "SD", step, 0.9);
        for (double step = 0; step < 16; step += 2) setDrumHit(idea.drums[j], "CH", step, 0.6);
    }
    completeIdea(idea);
    return idea;
}

// One GENERATE: the analysis and 8 levels of up to 6 candidates each, every
// part switched on. It runs on the message thread with the model lock held,
// so it should stay well under 50 ms.
void BM_Generate(benchmark::State& state) {
    const IdeaSnapshot idea = fullIdea();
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
    const IdeaSnapshot idea = fullIdea();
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
