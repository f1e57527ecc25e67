/*
 * Drives the rhythm recipes one at a time with scripted random draws and checks the onsets,
 * lengths, sentence and number of draws that come out. A line is first analysed into events and
 * gaps, then handed to the recipe with an amount that sets how far it may go. The draw count
 * matters as much as the notes, because a recipe that took one draw more or less would shift
 * whatever is drawn after it from the same stream. A recipe that cannot act returns no result,
 * which is checked apart from a wrong result.
 */
#include "chaos/recipes/rhythm_recipes.h"

#include <gtest/gtest.h>

#include "support/recipe_runs.h"

namespace lr8::chaos {
namespace {

using test::lineOf;

// Analyses the line and lets the recipe take its random numbers from the given list in order. The
// line's own pitch classes stand in for the scale argument, so no outside key enters these rhythm
// tests.
test::RecipeOutcome run(const RecipeFunction& recipe, const std::vector<LineNote>& line, double amount,
                        std::vector<double> draws, double loopLength = 16) {
    const Analysis a = analyseLine(line, loopLength);
    return test::runRecipeBody(recipe, a, amount, std::move(draws), a.pitchClasses);
}

TEST(RhythmRecipes, TwoEventsLeaveOnlyDisplaceAndPush) {
    const std::vector<LineNote> two = lineOf({2, 8}, {60, 64});
    for (const RecipeFunction& f : {RecipeFunction(recipeSwap), RecipeFunction(recipeRotate),
                                    RecipeFunction(recipeRhythmRetro), RecipeFunction(recipeEven)}) {
        const test::RecipeOutcome out = run(f, two, 1, {0.5, 0.5});
        EXPECT_FALSE(out.recipe);
        // Refusing must not cost a draw: the two supplied values stay unused.
        EXPECT_EQ(out.draws, 0u);
    }
    EXPECT_TRUE(run(recipeDisplace, two, 1, {0.5}).recipe);
    EXPECT_TRUE(run(recipePush, two, 1, {0.5}).recipe);
}

TEST(RhythmRecipes, SwapTakesTwoDrawsEveryRoundAndSwapsRoundedCountTimesAmount) {
    // Gaps 1, 2, 3, 10.
    const std::vector<LineNote> line = lineOf({0, 1, 3, 6}, {60, 62, 64, 65});
    struct Case {
        double amount;
        std::vector<double> draws;
        std::vector<double> starts;
    };
    // Half turns the gaps into 2, 1, 3, 10 and then 2, 3, 1, 10, which puts the starts at 0, 2, 5,
    // 6. Full goes through 10, 2, 3, 1, leaves that alone in round two, and continues with 2, 10,
    // 3, 1 and 2, 10, 1, 3, so the starts are 0, 2, 12, 13.
    const Case cases[] = {
        // Half: two swaps with the following gap (a = 0, then 1); rounds 3 and 4 draw for nothing.
        {0.5, {0, 0.9, 0.5, 0.9, 0.9, 0.9, 0.9, 0.9}, {0, 2, 5, 6}},
        // Full: four swaps, the partner anywhere (0 with 3, 2 with itself, 1 with 0, 2 with 3).
        {1, {0, 0.9, 0.7, 0.6, 0.4, 0, 0.99, 0.99}, {0, 2, 12, 13}},
    };
    for (const Case& c : cases) {
        const test::RecipeOutcome out = run(recipeSwap, line, c.amount, c.draws);
        ASSERT_TRUE(out.recipe);
        // Two draws for each of the four events, whatever the amount, so turning the amount up or
        // down leaves the position in the random stream the same.
        EXPECT_EQ(out.draws, 8u);
        EXPECT_EQ(out.starts(), c.starts);
        EXPECT_EQ(out.recipe->sentence, "Same notes; your own rhythm values in a new order.");
    }
}

TEST(RhythmRecipes, RotateCountsItsValuesFromOne) {
    const std::vector<LineNote> line = lineOf({0, 1, 3, 6}, {60, 62, 64, 65});  // gaps 1, 2, 3, 10
    struct Case {
        double amount, draw;
        std::vector<double> starts;
        const char* ordinal;
    };
    // Starting from the third value gives the gaps 3, 10, 1, 2 and so the starts 0, 3, 13, 14. At
    // amount 0 even a draw of 0.9 moves on by one value only: gaps 2, 3, 10, 1. The rotation is
    // therefore never empty in these cases.
    const Case cases[] = {{1, 0.5, {0, 3, 13, 14}, "3"}, {0, 0.9, {0, 2, 5, 15}, "2"}, {0.5, 0.9, {0, 3, 13, 14}, "3"}};
    for (const Case& c : cases) {
        const test::RecipeOutcome out = run(recipeRotate, line, c.amount, {c.draw});
        ASSERT_TRUE(out.recipe);
        EXPECT_EQ(out.draws, 1u);
        EXPECT_EQ(out.starts(), c.starts);
        EXPECT_EQ(out.recipe->sentence, std::string("Same notes; the rhythm starts from its ") + c.ordinal +
                                            ". value, so the accents land elsewhere.");
    }
}

TEST(RhythmRecipes, RetroReversesAtLeastTheLastTwoGaps) {
    // Gaps 1, 2, 3, 10 with lengths filling half of each gap.
    const std::vector<LineNote> line = {{0, 0.5, 60, 1}, {1, 1, 62, 1}, {3, 1.5, 64, 1}, {6, 5, 65, 1}};
    struct Case {
        double amount;
        std::vector<double> starts, lengths;
        const char* sentence;
    };
    // At amount 0 only the gaps 3 and 10 trade places: 1, 2, 10, 3 gives the starts 0, 1, 3, 13.
    // At amount 1 the order is 10, 3, 2, 1. The lengths travel with their gaps, so the long note
    // of 5 stays in front of the gap of 10.
    const Case cases[] = {
        {0, {0, 1, 3, 13}, {0.5, 1, 5, 1.5}, "Same notes; the end of the rhythm played backwards."},
        {1, {0, 10, 13, 15}, {5, 1.5, 1, 0.5}, "Same notes; the rhythm played backwards."},
    };
    for (const Case& c : cases) {
        const test::RecipeOutcome out = run(recipeRhythmRetro, line, c.amount, {});
        ASSERT_TRUE(out.recipe);
        EXPECT_EQ(out.draws, 0u);
        EXPECT_EQ(out.starts(), c.starts);
        EXPECT_EQ(out.lengths(), c.lengths);
        EXPECT_EQ(out.recipe->sentence, c.sentence);
    }
}

TEST(RhythmRecipes, DisplaceMovesTheWholeLineByAShiftThatFits) {
    const std::vector<LineNote> middle = lineOf({1, 4, 10}, {60, 62, 64});
    struct Case {
        std::vector<LineNote> line;
        double amount, draw;
        double shift;  // NaN: no result, and no draw
        const char* sentence;
    };
    // The draw picks from the candidates in their listed order: 0.9 of three is the last, +2, and
    // 0.5 is the middle one, -1. A shift of -2 is no candidate, since the first note at 1 would
    // land before the loop.
    const Case cases[] = {
        // Amount 0.34 allows 1 and 2: candidates +1, -1, +2.
        {middle, 0.34, 0.9, 2, "The whole line moved 2 sixteenths later against the beat."},
        {middle, 0.34, 0.5, -1, "The whole line moved 1 sixteenth earlier against the beat."},
        {middle, 0, 0.0, 1, "The whole line moved 1 sixteenth later against the beat."},
        // From 0 to the loop end less one: no shift fits, whatever the amount.
        {lineOf({0, 4, 15}, {60, 62, 64}), 0, 0.5, NAN, ""},
        {lineOf({0, 4, 15}, {60, 62, 64}), 1, 0.5, NAN, ""},
    };
    for (const Case& c : cases) {
        const test::RecipeOutcome out = run(recipeDisplace, c.line, c.amount, {c.draw});
        // NaN is unequal even to itself, so the marker has to be tested with isnan and not with a
        // comparison.
        if (std::isnan(c.shift)) {
            EXPECT_FALSE(out.recipe);
            EXPECT_EQ(out.draws, 0u);
            continue;
        }
        ASSERT_TRUE(out.recipe);
        EXPECT_EQ(out.draws, 1u);
        EXPECT_EQ(out.recipe->sentence, c.sentence);
        // The expected starts come from the analysed input plus one shift for all events, so a
        // change in the spacing between notes would fail too.
        const Analysis a = analyseLine(c.line, 16);
        for (int i = 0; i < a.count; ++i) EXPECT_EQ((*out.recipe->events)[i].start, a.starts[i] + c.shift);
    }
}

TEST(RhythmRecipes, EvenSpreadsAnUnevenLine) {
    const std::vector<LineNote> packed = lineOf({0, 1, 2, 3}, {60, 62, 64, 65});
    struct Case {
        std::vector<LineNote> line;
        double amount;
        std::vector<double> starts;
    };
    // Four events in 16 steps aim at 0, 4, 8, 12. At amount 0.5 each onset goes halfway, to 0,
    // 2.5, 5 and 7.5, and halves round up, which gives 0, 3, 5, 8.
    const Case cases[] = {
        {packed, 1, {0, 4, 8, 12}},
        {packed, 0.5, {0, 3, 5, 8}},
        // 2.2 and 2.4 both round to 2: the later one moves a step on.
        {lineOf({0, 2.2, 2.4, 10}, {60, 62, 64, 65}), 0, {0, 2, 3, 10}},
    };
    for (const Case& c : cases) {
        const test::RecipeOutcome out = run(recipeEven, c.line, c.amount, {0.3});
        ASSERT_TRUE(out.recipe);
        // Spreading is fully determined by the line and the amount, so the 0.3 on offer is not
        // taken.
        EXPECT_EQ(out.draws, 0u);
        EXPECT_EQ(out.starts(), c.starts);
        EXPECT_EQ(out.recipe->sentence, "Same notes; the onsets spread out evenly (maximally even rhythm).");
    }
    // Lengths end at the next target: 0..3 at amount 0.5 with notes a step long keep a step.
    EXPECT_EQ(run(recipeEven, packed, 0.5, {}).lengths(), (std::vector<double>{1, 1, 1, 1}));
    // More events than steps in the loop: nothing.
    EXPECT_FALSE(run(recipeEven, lineOf({0, 1, 2, 3, 3.5}, {60, 62, 64, 65, 67}), 1, {}, 4).recipe);
}

TEST(RhythmRecipes, EvenPullsAnEvenLineIntoClusters) {
    const std::vector<LineNote> even = lineOf({0, 4, 8, 12}, {60, 62, 64, 65});
    struct Case {
        double draw;
        std::vector<double> starts;
    };
    // An evenly spaced line has nothing left to spread, so the same recipe goes the other way and
    // takes one draw. Here the notes pair up at 0 and 8, and the draw sets the distance inside a
    // pair: 1 step for 0.2, 2 steps for 0.7.
    for (const Case& c : {Case{0.2, {0, 1, 8, 9}}, Case{0.7, {0, 2, 8, 10}}}) {
        const test::RecipeOutcome out = run(recipeEven, even, 1, {c.draw});
        ASSERT_TRUE(out.recipe);
        EXPECT_EQ(out.draws, 1u);
        EXPECT_EQ(out.starts(), c.starts);
        EXPECT_EQ(out.recipe->sentence, "Same notes; the onsets pulled together into little clusters.");
    }
}

TEST(RhythmRecipes, PushAnticipatesBeatsFirstThenEighths) {
    // Candidates: 4 and 12 on the beat, 6 on an eighth; 7 follows 6 too closely; 0 is first.
    const std::vector<LineNote> line = lineOf({0, 4, 6, 7, 12}, {60, 62, 64, 65, 67});
    struct Case {
        double amount;
        std::vector<double> draws;
        std::vector<double> starts;
        const char* sentence;
    };
    // The amount times three candidates, rounded, is the number of notes moved, with one draw for
    // each: 0.3 gives 1 and 0.67 gives 2. Beats are used up before eighths, so at 0.67 both 4 and
    // 12 move while 6 stays. The note at 7 never moves, because 6 is only a step ahead of it.
    const Case cases[] = {
        {1, {0.9, 0, 0}, {0, 3, 5, 7, 11},
         "3 notes on the beat and the eighths pushed a sixteenth early (anticipation)."},
        {0.3, {0.9}, {0, 4, 6, 7, 11}, "1 note on the beat pushed a sixteenth early (anticipation)."},
        {0.67, {0.2, 0.2}, {0, 3, 6, 7, 11}, "2 notes on the beat pushed a sixteenth early (anticipation)."},
    };
    for (const Case& c : cases) {
        const test::RecipeOutcome out = run(recipePush, line, c.amount, c.draws);
        ASSERT_TRUE(out.recipe);
        EXPECT_EQ(out.draws, c.draws.size());
        EXPECT_EQ(out.starts(), c.starts);
        EXPECT_EQ(out.recipe->sentence, c.sentence);
        // A moved note keeps its end.
        const Analysis a = analyseLine(line, 16);
        for (int i = 0; i < a.count; ++i) {
            const Event& e = (*out.recipe->events)[i];
            EXPECT_EQ(e.start + e.length, a.events[i].start + a.events[i].length);
        }
    }
    // Past the first note no onset lies on a beat here, so an eighth is taken at once; amount 0
    // still moves one note.
    const test::RecipeOutcome eighths = run(recipePush, lineOf({0, 2, 6, 10}, {60, 62, 64, 65}), 0, {0.5});
    ASSERT_TRUE(eighths.recipe);
    EXPECT_EQ(eighths.recipe->sentence, "1 note on the eighths pushed a sixteenth early (anticipation).");
    // The only eighth after the first note is 2, and the note at 1 leaves it no room.
    EXPECT_FALSE(run(recipePush, lineOf({0, 1, 2, 3}, {60, 62, 64, 65}), 1, {}).recipe);
}

}  // namespace
}  // namespace lr8::chaos
