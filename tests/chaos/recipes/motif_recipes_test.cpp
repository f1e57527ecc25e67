/*
 * Tests the recipes that work on the motif found in a line, and one that reverses notes without
 * needing a motif. Some rewrite pitches where the motif comes back, others change the starts or
 * lengths of its second occurrence. A motif is either a figure that really repeats or, failing
 * that, the first events marked as assumed, and the tests cover both since some recipes treat them
 * differently. Scripted draws settle the direction where a recipe has a choice.
 */
#include "chaos/recipes/motif_recipes.h"

#include <gtest/gtest.h>

#include "support/recipe_runs.h"

namespace lr8::chaos {
namespace {

using test::evenLine;
using test::runRecipeBody;

// One event per step, so a start equals its index in the line.
Analysis motifLine(std::vector<double> pitches) { return analyseLine(evenLine(pitches, 1), 16); }

// The figure C D E C twice: a real motif of 4 at events 0 and 4.
const std::vector<double> kTwice = {60, 62, 64, 60, 60, 62, 64, 60};
// No window repeats: the first four events stand in, and a second length fits after them.
const std::vector<double> kAssumed = {60, 64, 65, 71, 72, 74, 76, 79};

TEST(MotifRecipes, PitchMovesWhereTheMotifComesBack) {
    const std::vector<double> fourTimes = {60, 62, 64, 60, 60, 62, 64, 60, 60, 62, 64, 60, 60, 62, 64, 60};
    struct Case {
        const char* what;
        RecipeFunction recipe;
        std::vector<double> pitches;
        double amount;
        std::vector<double> draws;
        std::vector<double> expected;
        std::size_t drawsTaken;
        std::string sentence;
    };
    // Moves count in scale steps, not semitones. Upwards, C D E C returns two steps higher as E F
    // G E. Downwards the figure starts on 60, 57 and 53; a fourth would start on 50, below 60 - 7
    // = 53, so the last one stays as written.
    const Case cases[] = {
        {"sequence a whole step up",
         recipeSequence,
         kTwice,
         1,
         {0.3},
         {60, 62, 64, 60, 64, 65, 67, 64},
         1,
         "Motif C\u2013D\u2013E\u2013C repeated as a sequence, a step up each time."},
        {"sequence stops before leaving the range by more than 7",
         recipeSequence,
         fourTimes,
         1,
         {0.7},
         {60, 62, 64, 60, 57, 59, 60, 57, 53, 55, 57, 53, 60, 62, 64, 60},
         1,
         "Motif C\u2013D\u2013E\u2013C repeated as a sequence, a step down each time."},
        {"invert one recurrence",
         recipeInvert,
         kTwice,
         1,
         {},
         {60, 62, 64, 60, 60, 59, 57, 60},
         0,
         "The motif turned upside down where it comes back."},
        {"invert three recurrences",
         recipeInvert,
         fourTimes,
         1,
         {},
         {60, 62, 64, 60, 60, 59, 57, 60, 60, 59, 57, 60, 60, 59, 57, 60},
         0,
         "The motif turned upside down where it comes back (3 times)."},
        {"invert after an assumed motif mirrors its own steps",
         recipeInvert,
         kAssumed,
         1,
         {},
         {60, 64, 65, 71, 72, 71, 69, 65},
         0,
         "The motif turned upside down where it comes back."},
        {"retro keeps a transposed recurrence transposed",
         recipeMotifRetro,
         {60, 62, 64, 60, 62, 64, 66, 62},
         1,
         {},
         {60, 62, 64, 60, 62, 66, 64, 62},
         0,
         "The motif played backwards where it comes back."},
        {"retro after an assumed motif starts from the pitch standing there",
         recipeMotifRetro,
         kAssumed,
         1,
         {},
         {60, 64, 65, 71, 72, 67, 65, 62},
         0,
         "The motif played backwards where it comes back."},
        {"fragment",
         recipeFragment,
         {62, 65, 66, 72, 73, 75, 77, 80},
         1,
         {},
         {62, 65, 66, 72, 62, 65, 62, 65},
         0,
         "The first two notes of the motif (D\u2013F) turned into an ostinato."},
        {"fragment takes at least two",
         recipeFragment,
         {62, 65, 66, 72, 73, 75, 77, 80},
         0,
         {},
         {62, 65, 66, 72, 62, 65, 77, 80},
         0,
         "The first two notes of the motif (D\u2013F) turned into an ostinato."},
        {"reverse the end",
         recipeReverse,
         {60, 62, 64, 65, 67},
         0.5,
         {},
         {60, 62, 67, 65, 64},
         0,
         "Rhythm kept; the end of your line in reverse order."},
        {"reverse two notes at any amount",
         recipeReverse,
         {60, 64},
         0,
         {},
         {64, 60},
         0,
         "Rhythm kept; your notes played in reverse order."},
    };
    // Inverting keeps the first pitch and turns the steps over: 72, 74, 76, 79 lie 0, 1, 2 and 4
    // steps up, and become 72, 71, 69, 65. The assumed motif 60, 64, 65, 71 played backwards falls
    // 3, 4 and 6 steps from its last note, which from 72 gives 67, 65 and 62.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::RecipeOutcome out = runRecipeBody(c.recipe, motifLine(c.pitches), c.amount, c.draws);
        ASSERT_TRUE(out.recipe);
        // Just the sequence draws here; the other recipes in this table follow from the amount
        // alone.
        EXPECT_EQ(out.draws, c.drawsTaken);
        EXPECT_EQ(out.pitches(), c.expected);
        EXPECT_EQ(out.recipe->sentence, c.sentence);
    }
}

TEST(MotifRecipes, WhatNeedsARecurrenceOrAMotif) {
    const Analysis shortAssumed = motifLine({60, 64, 65, 71, 72, 74, 76});  // no room for a second length
    EXPECT_FALSE(runRecipeBody(recipeInvert, shortAssumed, 1, {}).recipe);
    EXPECT_FALSE(runRecipeBody(recipeMotifRetro, shortAssumed, 1, {}).recipe);
    // These four accept an assumed motif even though just three events follow its four notes.
    for (const RecipeFunction& f : {RecipeFunction(recipeSequence), RecipeFunction(recipeFragment),
                                    RecipeFunction(recipeShift), RecipeFunction(recipeStretch)}) {
        EXPECT_TRUE(runRecipeBody(f, shortAssumed, 1, {0.3}).recipe);
    }
    const Analysis two = motifLine({60, 64});  // no motif at all
    for (const RecipeFunction& f :
         {RecipeFunction(recipeSequence), RecipeFunction(recipeInvert), RecipeFunction(recipeMotifRetro),
          RecipeFunction(recipeFragment), RecipeFunction(recipeShift), RecipeFunction(recipeStretch)}) {
        const test::RecipeOutcome out = runRecipeBody(f, two, 1, {0.3});
        EXPECT_FALSE(out.recipe);
        // No motif means no draw either, so the script is left untouched.
        EXPECT_EQ(out.draws, 0u);
    }
    // A motif filling the line leaves no place for a sequence or an ostinato.
    EXPECT_FALSE(runRecipeBody(recipeSequence, motifLine({60, 62, 64, 67}), 1, {0.3}).recipe);
    EXPECT_FALSE(runRecipeBody(recipeFragment, motifLine({60, 62, 64, 67}), 1, {}).recipe);
    // A single note has no order to reverse.
    EXPECT_FALSE(runRecipeBody(recipeReverse, motifLine({60}), 1, {}).recipe);
}

TEST(MotifRecipes, ShiftAndStretchActOnTheSecondOccurrence) {
    struct Case {
        RecipeFunction recipe;
        double amount;
        std::vector<double> draws;
        std::size_t drawsTaken;
        std::vector<double> starts, lengths;
        const char* sentence;
    };
    // These stand for lengths and starts left as they were.
    const std::vector<double> unit(8, 1.0), same = {0, 1, 2, 3, 4, 5, 6, 7};
    // At 0.4 the shift goes one step later without drawing; at 0.5 and 1 a draw picks the
    // direction, 0.3 later by two and 0.7 earlier by one. Moved earlier, the motif's first note
    // lands on 3, where another note already starts. Stretching doubles the lengths at full amount
    // or cuts them to 0.75 at half; at 0 the lengths stay 1, yet the recipe still succeeds with
    // its sentence.
    const Case cases[] = {
        {recipeShift,
         0.4,
         {0.9},
         0,
         {0, 1, 2, 3, 5, 6, 7, 8},
         unit,
         "The motif moved 1 sixteenth later, off its beat."},
        {recipeShift,
         0.5,
         {0.3},
         1,
         {0, 1, 2, 3, 6, 7, 8, 9},
         unit,
         "The motif moved 2 sixteenths later, off its beat."},
        {recipeShift,
         1,
         {0.7},
         1,
         {0, 1, 2, 3, 3, 4, 5, 6},
         unit,
         "The motif moved a sixteenth earlier, off its beat."},
        {recipeStretch, 1, {0.3}, 1, same, {1, 1, 1, 1, 2, 2, 2, 2}, "The motif\u2019s notes held longer."},
        {recipeStretch,
         0.5,
         {0.7},
         1,
         same,
         {1, 1, 1, 1, 0.75, 0.75, 0.75, 0.75},
         "The motif\u2019s notes cut shorter."},
        {recipeStretch, 0, {0.7}, 1, same, unit, "The motif\u2019s notes cut shorter."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        const test::RecipeOutcome out = runRecipeBody(c.recipe, motifLine(kTwice), c.amount, c.draws);
        ASSERT_TRUE(out.recipe);
        EXPECT_EQ(out.draws, c.drawsTaken);
        EXPECT_EQ(out.starts(), c.starts);
        EXPECT_EQ(out.lengths(), c.lengths);
        // Timing recipes must leave the pitches alone and keep their order, even where two starts
        // coincide.
        EXPECT_EQ(out.pitches(), kTwice);
        EXPECT_EQ(out.recipe->sentence, c.sentence);
    }
}

}  // namespace
}  // namespace lr8::chaos
