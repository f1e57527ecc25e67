// The ladder climbed beside generateVariations: the test makes the same
// candidates (the one-variation step and the part measures are the shared
// pieces) and chooses among them by the rules written out here: similarity g
// to the idea over the parts it carries, nearest h to the lower levels, too
// far below 0.18, too close above 0.97, too like an earlier rung above 0.88,
// the score against the level's closeness, the early stop, and the final
// order by g.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "generator/idea_analysis.h"
#include "generator/idea_roles.h"
#include "generator/ladder/variation_builder.h"
#include "generator/ladder/variation_ladder.h"
#include "support/idea_builder.h"

namespace lr8::app {
namespace {

struct Rung {
    GenVariationPtr variation;
    std::vector<PartShape> shapes;
    double g = 0;
    bool measured = false;
    double h = 0;
    double score = 0;
};

// How often each rule decided something over a whole ladder.
struct Reasons {
    int tooFar = 0;
    int tooClose = 0;
    int tooLike = 0;
    int stoppedEarly = 0;
    int fullLevels = 0;
};

double meanOver(const std::vector<PartShape>& a, const std::vector<PartShape>& b) {
    double sum = 0;
    int n = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i, ++n) sum += partSimilarity(a[i], b[i]);
    return sum / n;
}

std::vector<Rung> climb(const IdeaSnapshot& idea, const GenState& state, double draw, Reasons& reasons) {
    const IdeaAnalysis analysis = analyseIdea(idea, {state.valence, state.energy});
    const std::vector<PartShape> ideaList = ideaShapes(idea, state.parts);
    const double targets[] = {0.8, 0.7, 0.62, 0.55, 0.45, 0.38, 0.3, 0.22};
    const double base = std::floor(draw * 99991) + 1;
    std::vector<Rung> rungs;
    for (int level = 0; level < 8; ++level) {
        std::optional<Rung> best;
        bool stopped = false;
        for (int t = 0; t < 6 && !stopped; ++t) {
            Rung c;
            c.variation = buildVariation(idea, analysis, state.parts, state.valence, state.energy, level, t * 7919 + base);
            c.shapes = variationShapes(idea, *c.variation, state.parts);
            double sum = 0;
            int compared = 0;
            for (std::size_t i = 0; i < c.shapes.size() && i < ideaList.size(); ++i) {
                if (!ideaList[i].hasMaterial) continue;
                sum += partSimilarity(ideaList[i], c.shapes[i]);
                ++compared;
            }
            c.measured = compared > 0;
            c.g = sum / compared;
            c.h = 0;
            for (const Rung& lower : rungs) c.h = std::max(c.h, meanOver(lower.shapes, c.shapes));
            const bool tooFar = c.measured && c.g < 0.18;
            const bool tooClose = c.measured && c.g > 0.97;
            const bool tooLike = c.h > 0.88;
            c.score = -3 * std::max(c.h - 0.88, 0.0) - (tooFar ? 1 : 0) - (tooClose ? 0.5 : 0) -
                      (c.measured ? 0.5 * std::abs(c.g - targets[level]) : 0);
            reasons.tooFar += tooFar;
            reasons.tooClose += tooClose;
            reasons.tooLike += tooLike;
            stopped = !tooLike && !tooFar && !tooClose;
            if (!best || c.score > best->score) best = c;
        }
        reasons.stoppedEarly += stopped && best;
        reasons.fullLevels += !stopped;
        rungs.push_back(*best);
    }
    if (std::all_of(rungs.begin(), rungs.end(), [](const Rung& r) { return r.measured; })) {
        std::stable_sort(rungs.begin(), rungs.end(), [](const Rung& a, const Rung& b) { return a.g > b.g; });
    }
    return rungs;
}

// A drum groove alone over `bars` bars: kick, snare and hats every
// `spacing` steps; the ladder then measures only the kit.
IdeaSnapshot grooveIdea(int bars, int spacing) {
    IdeaSnapshot idea = test::rawIdea();
    for (int j = 0; j < bars; ++j) {
        for (double s : {0.0, 8.0}) setDrumHit(idea.drums[j], "BD", s, 1);
        for (double s : {4.0, 12.0}) setDrumHit(idea.drums[j], "SD", s, 0.9);
        for (int s = 0; s < 16; s += spacing) setDrumHit(idea.drums[j], "CH", s, 0.6);
    }
    completeIdea(idea);
    return idea;
}

// generateVariations against the ladder climbed here, rung by rung.
void checkLadder(const IdeaSnapshot& idea, GenState state, double draw, Reasons& reasons, const std::string& name) {
    const std::vector<Rung> expected = climb(idea, state, draw, reasons);
    generateVariations(idea, state, [draw] { return draw; });
    ASSERT_EQ(state.variations.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(testing::Message() << name << ", rung " << i);
        const GenEntry& got = state.variations[i];
        const Rung& want = expected[i];
        EXPECT_EQ(got.variation->closeness, want.variation->closeness) << "level";
        EXPECT_EQ(got.variation->valence, want.variation->valence) << "the try";
        EXPECT_EQ(got.variation->lines, want.variation->lines);
        EXPECT_EQ(got.measured, want.measured);
        if (want.measured) {
            EXPECT_DOUBLE_EQ(got.similarity, want.g);
        }
        EXPECT_DOUBLE_EQ(got.nearest, want.h);
        EXPECT_DOUBLE_EQ(got.score, want.score);
    }
}

TEST(VariationLadderTable, EveryRungAsTheRulesChooseIt) {
    Reasons reasons;
    int ladders = 0;
    for (int seed = 1; seed <= 48; ++seed) {
        // Random ideas with every part, the busy song, and grooves of two to
        // four bars whose kit alone is measured: many candidates land near
        // the too-close cut.
        const IdeaSnapshot idea = seed > 24       ? grooveIdea(2 + seed % 3, 1 + seed % 2)
                                  : seed % 4 == 0 ? test::songIdea()
                                                  : test::randomIdea(seed);
        if (idea.barCount == 0) continue;
        GenState state;
        for (const char* role : {"bass", "chords", "pad", "melody", "drums", "perc"}) state.parts[role] = true;
        if (seed % 3 == 1) state.parts["melody"] = false;
        if (seed % 5 == 2 || seed > 24) state.parts = {{"drums", true}};
        state.valence = std::fmod(seed * 0.37, 2) - 1;
        state.energy = std::fmod(seed * 0.61, 2) - 1;
        checkLadder(idea, state, seed / 49.0, reasons, "idea " + std::to_string(seed));
        ++ladders;
    }
    // One part alone, where far candidates come near the too-far cut (a
    // similarity of 0.1833 or 0.175 and 0.1763).
    for (int seed : {7, 37, 46, 257}) {
        static const char* const kRoles[] = {"bass", "chords", "pad", "melody", "perc"};
        GenState state;
        state.parts = {{kRoles[seed % 5], true}};
        state.valence = std::fmod(seed * 0.37, 2) - 1;
        state.energy = std::fmod(seed * 0.61, 2) - 1;
        checkLadder(test::randomIdea(seed), state, std::fmod(seed * 0.618, 1), reasons,
                    "single part of idea " + std::to_string(seed));
        ++ladders;
    }
    EXPECT_GE(ladders, 48);
    // The fixtures reach every rule.
    EXPECT_GT(reasons.tooFar, 0);
    EXPECT_GT(reasons.tooClose, 0);
    EXPECT_GT(reasons.tooLike, 0);
    EXPECT_GT(reasons.stoppedEarly, 0);
    EXPECT_GT(reasons.fullLevels, 0);
}

}  // namespace
}  // namespace lr8::app
