/*
 * Tests the recipes that scale or mirror the intervals of a line. Each case feeds one fixed draw
 * to a recipe and compares the pitches, the number of draws and the sentence, which names the
 * factor in use. Further tests hold the result to the range of the line and check the refusal when
 * contour is kept.
 */
#include "chaos/recipes/interval_recipes.h"

#include <gtest/gtest.h>

#include "support/recipe_runs.h"

namespace lr8::chaos {
namespace {

using test::evenLine;
using test::runRecipeBody;

// Even spacing in a loop of 16 steps leaves pitch as the only thing that differs between the
// lines.
Analysis intervalLine(std::vector<double> pitches) { return analyseLine(evenLine(pitches), 16); }

TEST(IntervalRecipes, FactorsMultipliersAndSentences) {
    // The second flag keeps the contour; the flags are set by position.
    const Keep contour{false, true, false, false};
    struct Case {
        const char* what;
        RecipeFunction recipe;
        std::vector<double> pitches;
        double amount, draw;
        std::vector<double> scale;
        Keep keep;
        std::vector<double> expected;
        const char* phrase;
    };
    // Strength pulls the factor towards 1: 1.5 at amount 0.5 gives 1 + 0.5 * 0.5 = 1.25. A nonzero
    // interval must not shrink to a repeat: 60.5 would fall back to 60, so the next scale pitch,
    // 64, is taken. At half strength the mirror turns the last two of four intervals.
    const Case cases[] = {
        {"widen by 1.5 at half strength",
         recipeWiden,
         {60, 62, 64, 65},
         0.5,
         0.7,
         test::kCMajor,
         {},
         {60, 62, 65, 67},
         "widened \u00D71.25"},
        {"scale by 0.5 at full strength",
         recipeIntervalScale,
         {60, 64, 67, 72},
         1,
         0.5,
         test::kCMajor,
         {},
         {60, 62, 64, 67},
         "narrowed \u00D70.5"},
        {"a halved semitone that snaps back becomes a scale step",
         recipeIntervalScale,
         {60, 61},
         1,
         0.5,
         {0, 4, 7},
         {},
         {60, 64},
         "narrowed \u00D70.5"},
        {"a repeat stays a repeat",
         recipeIntervalScale,
         {60, 60, 64},
         1,
         0,
         test::kCMajor,
         {},
         {60, 60, 67},
         "widened \u00D72"},
        {"CONTOUR leaves the mirror out of scale",
         recipeIntervalScale,
         {60, 64, 67, 72},
         1,
         0.9,
         test::kCMajor,
         contour,
         {60, 62, 64, 67},
         "narrowed \u00D70.5"},
        {"mirror the end at half strength",
         recipeMirror,
         {60, 62, 64, 65, 67},
         0.5,
         0.3,
         test::kCMajor,
         {},
         {60, 62, 64, 62, 60},
         "mirrored towards the end (an answer upside down)"},
        {"mirror all of it",
         recipeMirror,
         {60, 62, 64, 65, 67},
         1,
         0.3,
         test::kCMajor,
         {},
         {60, 59, 57, 55, 53},
         "mirrored (every interval upside down)"},
        {"scale drawing the mirror",
         recipeIntervalScale,
         {60, 62, 64, 65, 67},
         1,
         0.99,
         test::kCMajor,
         {},
         {60, 59, 57, 55, 53},
         "mirrored (every interval upside down)"},
        // Repeated notes: no setting changes anything, the drawn factor stays.
        {"widen finds nothing to widen",
         recipeWiden,
         {60, 60, 60},
         0.5,
         0.1,
         test::kCMajor,
         {},
         {60, 60, 60},
         "widened \u00D71.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::RecipeOutcome out =
            runRecipeBody(c.recipe, intervalLine(c.pitches), c.amount, {c.draw}, c.scale, c.keep);
        ASSERT_TRUE(out.recipe);
        // The draw is taken even for the line of repeated notes, where it can't change a pitch.
        EXPECT_EQ(out.draws, 1u);
        EXPECT_EQ(out.pitches(), c.expected);
        EXPECT_EQ(out.recipe->sentence, std::string("Rhythm kept; your intervals ") + c.phrase + ".");
    }
}

TEST(IntervalRecipes, RegisterHoldsTheLineNearItsRange) {
    // At amount 0 the search settles on doubling at full strength, but with a margin
    // of 0 every pitch folds back by octaves into the line's own 60..67.
    const test::RecipeOutcome out = runRecipeBody(recipeWiden, intervalLine({60, 64, 67}), 0, {0.1});
    ASSERT_TRUE(out.recipe);
    // Doubling alone would carry the line to 60, 68 and 74 before snapping and folding.
    for (double p : out.pitches()) {
        EXPECT_GE(p, 60);
        EXPECT_LE(p, 67);
    }
}

TEST(IntervalRecipes, MirrorWithContourKeptGivesNothing) {
    const test::RecipeOutcome out = runRecipeBody(recipeMirror, intervalLine({60, 62, 64}), 1, {0.5}, test::kCMajor,
                                                  Keep{false, true, false, false});
    // The refusal comes before the first draw, so a recipe that can't apply takes nothing from the
    // generator.
    EXPECT_FALSE(out.recipe);
    EXPECT_EQ(out.draws, 0u);
}

}  // namespace
}  // namespace lr8::chaos
