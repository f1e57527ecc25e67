/*
 * Pins the small helpers that recipes can draw on: snapping and stepping within a scale, retiming
 * a line, spreading onsets, finding where a motif returns, wording text and looking up table
 * entries. The tests share no state, and expected values are compared without tolerance, so a
 * changed rounding or tie rule shows up at once. Where a helper needs a line, a short one goes
 * through analyseLine first.
 */
#include "chaos/recipes/recipe_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "chaos/pitch_class.h"
#include "chaos/recipes/recipe_tables.h"
#include "support/chaos_lines.h"

namespace lr8::chaos {
namespace {

using test::evenLine;
using test::lineOf;

TEST(ScaleHelpers, SnapStepAndCount) {
    const std::vector<double> c02 = {0, 2}, triad = {0, 4, 7};
    EXPECT_EQ(scaleSnap(61, c02), 60);  // the lower neighbour wins the tie
    EXPECT_EQ(scaleSnap(63, c02), 62);
    EXPECT_EQ(scaleSnap(61, {}), 61);
    EXPECT_EQ(scaleSnap(66, {0}), 60);   // six below before six above
    EXPECT_EQ(scaleSnap(66.5, {0}), 66.5);  // nothing within six semitones

    EXPECT_EQ(scaleStep(60, 2, triad), 67);
    EXPECT_EQ(scaleStep(60, -1, triad), 55);
    EXPECT_EQ(scaleStep(61, 0, triad), 60);     // no step: only the snap
    EXPECT_EQ(scaleStep(60, NAN, triad), 60);
    EXPECT_EQ(scaleStep(60, 1.5, triad), 67);   // a fractional count takes its ceiling
    EXPECT_EQ(scaleStep(60, 1, {}), 72);        // no scale: an octave per step

    // The count is signed, and the target is snapped to the scale. With one tone per octave, 127
    // is nearer to 132 than to 120, and 132 / 12 = 11.
    EXPECT_EQ(scaleStepsBetween(60, 67, triad), 2);
    EXPECT_EQ(scaleStepsBetween(67, 60, triad), -2);
    EXPECT_EQ(scaleStepsBetween(0, 127, {0}), 11);  // 127 snaps up to 132
    EXPECT_EQ(scaleStepsBetween(0, 1e6, {0, 2, 4, 5, 7, 9, 11}), 48);  // bounded
}

TEST(ScaleHelpers, PitchClassAndSign) {
    // fmod alone would give -1 here; the class must wrap to lie from 0 to below 12, and it keeps
    // fractions.
    EXPECT_EQ(pitchClass(-1), 11);
    EXPECT_EQ(pitchClass(61.5), 1.5);
    EXPECT_TRUE(std::isnan(pitchClass(NAN)));
    EXPECT_EQ(signOf(-3), -1);
    EXPECT_TRUE(std::signbit(signOf(-0.0)));
    EXPECT_TRUE(std::isnan(signOf(NAN)));
}

TEST(RecipeScale, AddsTheKeyFromAmountOneThirdUnlessPitchIsKept) {
    const Analysis a = analyseLine(evenLine({62, 64, 62, 64}), 16);  // D, E; key fitted from them
    EXPECT_EQ(recipeScale(a, 0.33, {}), (std::vector<double>{2, 4}));
    const std::vector<double> widened = recipeScale(a, 0.34, {});
    ASSERT_EQ(widened.size(), 7u);
    EXPECT_EQ(widened[0], 2);
    EXPECT_EQ(widened[1], 4);
    EXPECT_EQ(recipeScale(a, 1, Keep{true, false, false, false}), (std::vector<double>{2, 4}));
}

TEST(Retime, NotesKeepTheirShareOfTheGapInQuarterSteps) {
    // Gaps 2, 2, 4, 8; lengths 1, 2, 0.5, 8.
    const Analysis a = analyseLine({{0, 1, 60, 1}, {2, 2, 62, 1}, {4, 0.5, 64, 1}, {8, 8, 65, 1}}, 16);
    // Each length is its old share of the gap times the new gap: 1/2 of 4 is 2, 2/2 of 1 is 1,
    // 0.5/4 of 8 is 1, 8/8 of 2 is 2. Starts add up the new gaps from 1.
    const std::vector<Event> e = retime(a, {4, 1, 8, 2}, 1);
    const double starts[] = {1, 5, 6, 14}, lengths[] = {2, 1, 1, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(e[i].start, starts[i]);
        EXPECT_EQ(e[i].length, lengths[i]);
        EXPECT_EQ(e[i].pitch, a.events[i].pitch);
    }
    // A tiny share never drops below a quarter step.
    EXPECT_EQ(retime(a, {0.1, 2, 4, 8}, 0)[0].length, 0.25);
}

TEST(MaximallyEven, SpreadsWholeSteps) {
    // The onsets match floor(i * 16 / 3): 0, 5.33 and 10.67 become 0, 5 and 10. The third argument
    // shifts them and wraps at the length, so in the last case 14 + 3 gives 1.
    EXPECT_EQ(maximallyEven(3, 16, 0), (std::vector<double>{0, 5, 10}));
    EXPECT_EQ(maximallyEven(3, 16, 2), (std::vector<double>{2, 7, 12}));
    EXPECT_EQ(maximallyEven(4, 16, 0), (std::vector<double>{0, 4, 8, 12}));
    EXPECT_EQ(maximallyEven(5, 16, 14), (std::vector<double>{1, 4, 7, 10, 14}));  // wraps, then sorted
}

TEST(MotifRecurrences, LaterOccurrencesOrThePlaceAfterASingleOne) {
    struct Case {
        std::vector<double> pitches;
        std::vector<int> expected;
    };
    // Notes lie one step apart, so index and start are the same number here. The second row has
    // steps 1 to 7 with no repeat, hence the assumed motif of 4, which needs 2 * 4 = 8 events.
    const Case cases[] = {
        {{60, 62, 64, 60, 62, 64, 60, 62, 64}, {3, 6}},
        {{60, 61, 63, 66, 70, 75, 81, 88}, {4}},  // assumed motif of 4, two lengths fit
        {{60, 61, 63, 66, 70, 75, 81}, {}},       // only seven events
        {{60, 62}, {}},                           // no motif at all
    };
    for (const Case& c : cases) EXPECT_EQ(motifRecurrences(analyseLine(evenLine(c.pitches, 1), 16)), c.expected);
}

TEST(TextHelpers, NamesCountsAndNumbers) {
    EXPECT_EQ(pitchClassNames({62, 65}), "D\u2013F");
    EXPECT_EQ(pitchClassNames({61, 63, 66, 68, 70}), "C\u266F\u2013E\u266D\u2013F\u266F\u2013A\u266D\u2013B\u266D");
    EXPECT_EQ(pitchClassNames({60.5, NAN}), "undefined\u2013undefined");
    EXPECT_EQ(pitchClassNames({}), "");
    EXPECT_EQ(countWords(1, "note"), "1 note");
    EXPECT_EQ(countWords(3, "note"), "3 notes");
    EXPECT_EQ(countWords(0, "note"), "0 note");
    EXPECT_EQ(joinNumbers({2, -1, 3}, 0, 3), "2,-1,3");
    EXPECT_EQ(joinNumbers({2, -1, 3, 0.5}, 1, 9), "-1,3,0.5");
    EXPECT_EQ(joinNumbers({2, -1}, 2, 1), "");
}

TEST(TableLookups, FamilyAndRecipeIndices) {
    EXPECT_EQ(familyIndex("rhythm"), 0);
    EXPECT_EQ(familyIndex("melody"), 1);
    EXPECT_EQ(familyIndex("motif"), 2);
    EXPECT_EQ(familyIndex("Rhythm"), -1);
    EXPECT_EQ(recipeIndex(rhythmRecipes(), "retro"), 2);
    EXPECT_EQ(recipeIndex(motifRecipes(), "retro"), 2);
    EXPECT_EQ(recipeIndex(rhythmRecipes(), "Swap"), -1);
}

TEST(EventsDiffer, ComparesStartLengthAndPitchExactly) {
    const Analysis a = analyseLine(evenLine({60, 62, 64}), 16);
    std::vector<Event> same = a.events;
    same[1].tones[0].velocity = 0.1;  // velocities do not count
    EXPECT_FALSE(eventsDiffer(a, same));
    // A list of another size counts as no change rather than as a difference.
    EXPECT_FALSE(eventsDiffer(a, {}));
    for (double Event::*field : {&Event::start, &Event::length, &Event::pitch}) {
        std::vector<Event> changed = a.events;
        changed[2].*field += 0.001;
        EXPECT_TRUE(eventsDiffer(a, changed));
        // NaN is unequal even to itself, so it registers as a change.
        changed[2].*field = NAN;
        EXPECT_TRUE(eventsDiffer(a, changed));
    }
}

TEST(IsOnBeat, WholeMultiplesOfFourWithinAHundredth) {
    struct Case {
        double position;
        bool onBeat;
    };
    // 4.01 passes and 0.01 does not: as a double, 4.01 lies a little under its decimal value, so
    // its distance from 4 stays below 0.01, while 0.01 hits the excluded limit itself.
    const Case cases[] = {{0, true},      {-0.0, true},   {4.01, true}, {3.995, true}, {8.02, false},
                          {2, false},     {-4, true},     {NAN, false}, {12, true},    {6, false},
                          {8, true},      {4.02, false},  {0.01, false}};
    for (const Case& c : cases) EXPECT_EQ(isOnBeat(c.position), c.onBeat) << c.position;
}

}  // namespace
}  // namespace lr8::chaos
