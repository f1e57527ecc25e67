#include "chaos/recipes/markov_recipe.h"

#include <gtest/gtest.h>

#include "support/recipe_runs.h"

namespace lr8::chaos {
namespace {

using test::evenLine;
using test::runRecipeBody;

const Analysis& rising() {
    static const Analysis a = analyseLine(evenLine({60, 62, 64}), 16);  // intervals 2, 2
    return a;
}

std::string sentence(int order) {
    return "Rhythm kept; new intervals drawn from how your own lines move (Markov, order " + std::to_string(order) +
           "), ending where your line ends.";
}

TEST(Markov, AmountZeroKeepsEveryStepButStillDrawsThreePerNote) {
    const Analysis a = analyseLine(evenLine({60, 62, 64, 65, 67}), 16);
    const test::RecipeOutcome out = runRecipeBody(recipeMarkov, a, 0, std::vector<double>(12, 0.0));
    ASSERT_TRUE(out.recipe);
    EXPECT_EQ(out.draws, 12u);
    EXPECT_EQ(out.pitches(), (std::vector<double>{60, 62, 64, 65, 67}));
    EXPECT_EQ(out.recipe->sentence, sentence(3));
}

TEST(Markov, OrderFollowsTheAmount) {
    struct Case {
        double amount;
        int order;
    };
    for (const Case& c : {Case{0.2, 3}, Case{0.33, 3}, Case{0.34, 2}, Case{0.5, 2}, Case{0.67, 1}, Case{0.9, 1}}) {
        const test::RecipeOutcome out = runRecipeBody(recipeMarkov, rising(), c.amount, {0.99, 0.99, 0.99, 0.99});
        ASSERT_TRUE(out.recipe);
        EXPECT_EQ(out.recipe->sentence, sentence(c.order));
    }
}

TEST(Markov, RedrawnSteps) {
    const Keep contour{false, true, false, false};
    // Draws for two redrawn notes: r1 below the amount, r2 keeping repeats, r3 picking.
    const std::vector<double> first = {0, 0.9, 0, 0, 0.9, 0.99};
    struct Case {
        const char* what;
        IntervalCorpus corpus;
        Keep keep;
        std::vector<double> expected;
    };
    const Case cases[] = {
        // Pool 5, -3, 2, 2: the line's own 2 is never drawn while others pass; after 5
        // the table says -3, against the line's direction; the end returns to E.
        {"free", {{5, -3}}, {}, {60, 65, 64}},
        // Locked to the line's upward steps: 5, then 5 again (landing on A), and the
        // ending would have to go down or too far up, so A stays.
        {"contour kept", {{5, -3}}, contour, {60, 65, 69}},
        // Nothing lands within the margin: the step nearest the middle of the range wins.
        {"out of range", {{30}}, contour, {60, 62, 64}},
        // Only the line's own interval anywhere: the step falls back to it.
        {"own interval only", {}, {}, {60, 62, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::RecipeOutcome out = runRecipeBody(recipeMarkov, rising(), 1, first, test::kCMajor, c.keep, c.corpus);
        ASSERT_TRUE(out.recipe);
        EXPECT_EQ(out.draws, 6u);
        EXPECT_EQ(out.pitches(), c.expected);
        EXPECT_EQ(out.recipe->sentence, sentence(1));
    }
}

TEST(Markov, EndsOnTheLinesLastPitchClass) {
    // The line ends on G (67); redrawn steps go elsewhere, the ending pulls the last note back.
    const Analysis a = analyseLine(evenLine({60, 64, 62, 67}), 16);  // intervals 4, -2, 5
    const test::RecipeOutcome out =
        runRecipeBody(recipeMarkov, a, 1, {0, 0.9, 0, 0, 0.9, 0, 0, 0.9, 0}, test::kCMajor, {}, {{1, 1, 1}});
    ASSERT_TRUE(out.recipe);
    const std::vector<double> p = out.pitches();
    EXPECT_EQ(static_cast<int>(p[3]) % 12, 7);
    EXPECT_LE(std::abs(p[3] - p[2]), 7);
}

TEST(Markov, NothingWithoutAnyInterval) {
    EXPECT_FALSE(runRecipeBody(recipeMarkov, analyseLine(evenLine({60}), 16), 1, {}).recipe);
}

}  // namespace
}  // namespace lr8::chaos
