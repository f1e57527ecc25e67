/*
 * Tests three recipes that change pitches: one re-spaces the distances, one swaps pitch classes,
 * one moves notes off the beat to a neighbour. Draws are scripted, so each expected line follows
 * from given numbers, and several tests also check how many draws were taken. The runs go through
 * a local helper that fills in C major and no kept properties unless a test says otherwise.
 */
#include "chaos/recipes/melody_recipes.h"

#include <gtest/gtest.h>

#include "support/recipe_runs.h"

namespace lr8::chaos {
namespace {

using test::evenLine;
using test::lineOf;

using test::kCMajor;

test::RecipeOutcome run(const RecipeFunction& recipe, const Analysis& a, double amount, std::vector<double> draws,
                        const std::vector<double>& scale = kCMajor, const Keep& keep = {}) {
    return test::runRecipeBody(recipe, a, amount, std::move(draws), scale, keep);
}

TEST(Respace, NeedsTwoPitchesAndDrawsThreeForEachAboveTheLowest) {
    EXPECT_FALSE(run(recipeRespace, analyseLine(evenLine({60, 60, 60}), 16), 1, {}).recipe);
    const Analysis four = analyseLine(evenLine({60, 64, 62, 67, 60}), 16);
    // Three pitches lie above the lowest, 62, 64 and 67, so nine draws are taken at each amount, 0
    // included.
    for (double amount : {0.0, 0.5, 1.0}) EXPECT_EQ(run(recipeRespace, four, amount, {}).draws, 9u);
}

TEST(Respace, KeepsTheOrderAndCentresOnTheMiddlePitch) {
    struct Case {
        std::vector<double> line;
        double amount;
        std::vector<double> draws, expected;
    };
    // In scale steps the last case runs: 60 to 64 grows from 2 to 4 steps and gives 67, then 64 to
    // 67 shrinks from 2 to 1 and gives 69. Moving 67 back to 64 takes the others two steps down as
    // well, to 57 and 65.
    const Case cases[] = {
        // Amount 0 keeps the snapped distance and puts the upper pitch on its snapped place.
        {{61, 66}, 0, {0.5, 0.5, 0.5}, {59, 65}},
        {{60, 64}, 0, {0.5, 0.5, 0.5}, {60, 64}},
        // Up by two more steps, then down by two (but never less than one step),
        // then the middle pitch 64 returns to its place.
        {{60, 64, 67}, 1, {0.5, 0.7, 0.9, 0.5, 0.2, 0.2}, {57, 64, 65}},
    };
    for (const Case& c : cases) {
        const test::RecipeOutcome out = run(recipeRespace, analyseLine(evenLine(c.line), 16), c.amount, c.draws);
        ASSERT_TRUE(out.recipe);
        EXPECT_EQ(out.pitches(), c.expected);
        EXPECT_EQ(out.recipe->sentence, "Rhythm and contour kept; the distances between your notes re-spaced.");
    }
}

// Sets the root, scale and trust by hand, so that the colour cases don't hang on the estimated
// key.
Analysis withKey(std::vector<double> pitches, double root, bool trusted) {
    Analysis a = analyseLine(evenLine(pitches), 16);
    a.key.root = root;
    a.key.scale = kCMajor;
    a.keyTrusted = trusted;
    return a;
}

TEST(Colour, ReplacesPitchClassesButNeverTheRoot) {
    struct Case {
        const char* what;
        Analysis line;
        double amount;
        std::vector<double> draws, expected;
        std::size_t drawsTaken;
        const char* sentence;
    };
    // Each attempt takes two draws, the first for the pitch class and the second for its
    // replacement. In the second case 0.34 picks D, whose neighbours 1 and 3 are both in the line,
    // so nothing changes until the next pair picks E flat. In the last case D has no scale tone a
    // semitone away and moves to E; that repeats 64, so the sentence no longer claims the contour.
    const Case cases[] = {
        {"chromatic neighbour the line lacks",
         withKey({60, 64, 67, 64}, 0, false),
         0.5,
         {0, 0.7},
         {60, 63, 67, 63},
         2,
         "Rhythm and contour kept; E \u2192 E\u266D \u2014 a new colour on your line."},
        {"a failed first attempt still counts",
         withKey({61, 62, 63, 67}, 7, false),
         0.8,
         {0.34, 0.2, 0.9, 0.2},
         {61, 62, 64, 67},
         4,
         "Rhythm and contour kept; E\u266D \u2192 E \u2014 a new colour on your line."},
        {"a replacement is never chosen twice",
         withKey({60, 62, 64}, 0, false),
         1,
         {0, 0.2, 0, 0.7},
         {60, 63, 65},
         4,
         "Rhythm and contour kept; D \u2192 E\u266D, E \u2192 F \u2014 a new colour on your line."},
        {"trusted key: a scale tone a semitone away",
         withKey({60, 64, 67}, 0, true),
         0.5,
         {0, 0.7},
         {60, 65, 67},
         2,
         "Rhythm and contour kept; E \u2192 F \u2014 a new colour on your line."},
        {"trusted key: the nearest scale tone, even one the line has",
         withKey({60, 62, 64}, 0, true),
         0.5,
         {0, 0.2},
         {60, 64, 64},
         2,
         "Rhythm kept; D \u2192 E \u2014 a new colour on your line."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::RecipeOutcome out = run(recipeColour, c.line, c.amount, c.draws, kCMajor);
        ASSERT_TRUE(out.recipe);
        EXPECT_EQ(out.draws, c.drawsTaken);
        EXPECT_EQ(out.pitches(), c.expected);
        EXPECT_EQ(out.recipe->sentence, c.sentence);
    }
    EXPECT_FALSE(run(recipeColour, withKey({60, 72, 60}, 0, false), 1, {0, 0}).recipe);  // only the root
    EXPECT_FALSE(
        run(recipeColour, withKey({60, 64, 67}, 0, false), 1, {0, 0}, kCMajor, Keep{true, false, false, false}).recipe);
}

TEST(Neighbour, MovesInnerOffBeatNotesAStep) {
    // Inner events at 1 and 6 are off the beat; 4 is on it.
    const Analysis a = analyseLine(lineOf({0, 1, 4, 6, 8}, {60, 62, 64, 65, 67}), 16);
    // Amount 0.5 swaps one of the two candidates: 0.6 picks the second, at step 6, and 0.2 moves
    // it up from 65 to 67.
    const test::RecipeOutcome one = run(recipeNeighbour, a, 0.5, {0.6, 0.2});
    ASSERT_TRUE(one.recipe);
    EXPECT_EQ(one.pitches(), (std::vector<double>{60, 62, 64, 67, 67}));
    EXPECT_EQ(one.recipe->sentence, "1 note off the beat swapped for the neighbouring note.");
    const test::RecipeOutcome two = run(recipeNeighbour, a, 1, {0.6, 0.2, 0, 0.9});
    ASSERT_TRUE(two.recipe);
    EXPECT_EQ(two.draws, 4u);
    EXPECT_EQ(two.pitches(), (std::vector<double>{60, 60, 64, 67, 67}));
    EXPECT_EQ(two.recipe->sentence, "2 notes off the beat swapped for the neighbouring note.");
    // The notes off the beat, at 1 and 13, are the first and last, so no candidate is left.
    EXPECT_FALSE(run(recipeNeighbour, analyseLine(lineOf({1, 4, 8, 13}, {60, 62, 64, 65}), 16), 1, {}).recipe);
}

}  // namespace
}  // namespace lr8::chaos
