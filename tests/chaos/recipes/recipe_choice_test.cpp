/*
 * Tests how a recipe is chosen and checked, from the seeded order of recipes and families down to
 * the single try and the final pick. Lines built by evenLine or lineOf go through analyseLine, and
 * the resulting Analysis is the reference: many tests copy its events, change a few fields and ask
 * whether the change is accepted, corrected or refused. The TryRecipe tests replace the real
 * tables with RecordingTable, so they set the recipe's result and see the amounts it was given.
 * Keep flags are written by position: pitch, contour, range, ends.
 */
#include "chaos/recipes/recipe_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "chaos/recipes/recipe_helpers.h"
#include "chaos/recipes/recipe_run.h"
#include "chaos/recipes/recipe_tables.h"
#include "support/chaos_lines.h"

namespace lr8::chaos {
namespace {

using test::evenLine;
using test::lineOf;

constexpr Keep kNoKeep{};

TEST(AutoOrder, SeededPermutationWithoutTheNamedOnlyRecipes) {
    for (double seed : {1.0, 2.0, 777.0}) {
        for (const char* family : {"rhythm", "melody", "motif"}) {
            const RecipeTable& table = recipeTable(family);
            std::vector<int> order = autoOrder(table, family, seed);
            EXPECT_EQ(order, autoOrder(table, family, seed));
            for (int i : order) {
                EXPECT_NE(table[i].id, "widen");
                EXPECT_NE(table[i].id, "mirror");
                EXPECT_NE(table[i].id, "reverse");
            }
            // Sorting puts equal indices side by side, where adjacent_find sees them; it must come
            // after the comparison above, because it destroys the seeded order.
            std::sort(order.begin(), order.end());
            EXPECT_EQ(std::adjacent_find(order.begin(), order.end()), order.end());
            // These counts pin each table's size less the excluded recipes, so adding a recipe
            // that auto may choose means changing the number for its family here.
            EXPECT_EQ(order.size(), std::string(family) == "rhythm" ? 6u : std::string(family) == "melody" ? 5u : 6u);
        }
    }
    // Two seeds may yield the same order by chance, so this holds for the pair 1 and 2 and says
    // nothing about others.
    EXPECT_NE(autoOrder(rhythmRecipes(), "rhythm", 1), autoOrder(rhythmRecipes(), "rhythm", 2));
}

TEST(ApplyKeep, RefusesLinesThatBreakTheRules) {
    const Analysis a = analyseLine(evenLine({60, 62, 64, 62}, 4), 16);  // starts 0, 4, 8, 12
    struct Case {
        const char* what;
        double start1, pitch1, start3;
        bool kept;
    };
    // Events 0 and 2 stay at 0 and 8. A start must lie more than 0.01 after the one before: 0.01
    // fails, 0.02 passes. Pitch 108 is still accepted and 11 is too low. The last start may reach
    // 16 - 0.25 = 15.75. Ordered comparisons with NaN are false, so a check that only looks for
    // values out of bounds would let NaN through.
    const Case cases[] = {
        {"unchanged", 4, 62, 12, true},
        {"second onto the first", 0, 62, 12, false},
        {"second within 0.01 after the first", 0.01, 62, 12, false},
        {"second just over 0.01 after", 0.02, 62, 12, true},
        {"pitch 109", 4, 109, 12, false},
        {"pitch 108", 4, 108, 12, true},
        {"pitch 11", 4, 11, 12, false},
        {"last start past the loop end less a quarter", 4, 62, 15.8, false},
        {"last start at the loop end less a quarter", 4, 62, 15.75, true},
        {"NaN start", NAN, 62, 12, false},
        {"NaN pitch", 4, NAN, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Event> e = a.events;
        e[1].start = c.start1;
        e[1].pitch = c.pitch1;
        e[3].start = c.start3;
        EXPECT_EQ(applyKeep(a, e, kNoKeep, "motif").has_value(), c.kept);
    }
    std::vector<Event> negative = a.events;
    negative[0].start = -1;
    EXPECT_FALSE(applyKeep(a, negative, kNoKeep, "motif"));
    EXPECT_FALSE(applyKeep(a, std::vector<Event>(a.events.begin(), a.events.end() - 1), kNoKeep, "motif"));
}

TEST(ApplyKeep, FamiliesAndFlagsTakeBackWhatTheyGuard) {
    const Analysis a = analyseLine(lineOf({0, 4, 8, 12}, {60, 64, 62, 63}, 2), 16);
    // Start, length and pitch all move at once, so a field that comes back unchanged was restored
    // by applyKeep. Starts become 1, 5, 9, 13, pitches 62, 66, 64, 65 and lengths 8.
    std::vector<Event> moved = a.events;
    for (Event& e : moved) {
        e.start += 1;
        e.length = 8;
        e.pitch += 2;
    }
    // This makes two equal pitches in a row, 66 and 66, where the line fell from 64 to 62; the
    // contour check below needs that.
    moved[2].pitch = 66;

    // A rhythm recipe never changes pitch; a melody recipe never moves in time.
    const auto rhythm = applyKeep(a, moved, kNoKeep, "rhythm");
    ASSERT_TRUE(rhythm);
    EXPECT_EQ((*rhythm)[2].pitch, 62);
    EXPECT_EQ((*rhythm)[2].start, 9);
    // The last event now starts at 13 and asks for a length of 8, but only 16 - 13 = 3 is left.
    EXPECT_EQ((*rhythm)[3].length, 3);  // cut at the loop end
    const auto melody = applyKeep(a, moved, kNoKeep, "melody");
    ASSERT_TRUE(melody);
    EXPECT_EQ((*melody)[2].start, 8);
    EXPECT_EQ((*melody)[2].length, 2);
    EXPECT_EQ((*melody)[2].pitch, 66);

    // RANGE folds 66 into 60..64: down to 54, then up to the line's lowest.
    const auto range = applyKeep(a, moved, Keep{false, false, true, false}, "melody");
    ASSERT_TRUE(range);
    EXPECT_EQ((*range)[2].pitch, 60);
    EXPECT_EQ((*range)[0].pitch, 62);

    // PITCH snaps to the line's own pitch classes (0, 4, 2, 3).
    const auto pitch = applyKeep(a, moved, Keep{true, false, false, false}, "melody");
    ASSERT_TRUE(pitch);
    EXPECT_EQ((*pitch)[2].pitch, 64);  // 66 lies two from 64 and two from 68: 64 (down) first
    EXPECT_EQ((*pitch)[1].pitch, 64);  // 66 again

    // ENDS gives the first and last event back their start and pitch, not their length.
    const auto ends = applyKeep(a, moved, Keep{false, false, false, true}, "motif");
    ASSERT_TRUE(ends);
    EXPECT_EQ((*ends)[0].start, 0);
    EXPECT_EQ((*ends)[0].pitch, 60);
    // The motif family guards neither time nor pitch, so the length 8 and the inner start 4 + 1 =
    // 5 survive.
    EXPECT_EQ((*ends)[0].length, 8);
    EXPECT_EQ((*ends)[3].start, 12);
    EXPECT_EQ((*ends)[1].start, 5);

    // CONTOUR: up, down, up must stay so; a repeat where the line fell is refused.
    std::vector<Event> shifted = a.events;
    for (Event& e : shifted) e.pitch += 2;
    EXPECT_TRUE(applyKeep(a, shifted, Keep{false, true, false, false}, "melody"));
    EXPECT_FALSE(applyKeep(a, moved, Keep{false, true, false, false}, "melody"));
    std::vector<Event> flat = a.events;
    // The first step turns flat, and the second, 60 to 62, now rises where the line fell.
    flat[1].pitch = 60;
    EXPECT_FALSE(applyKeep(a, flat, Keep{false, true, false, false}, "melody"));
}

TEST(FamilyWeights, FollowTheLinesCharacter) {
    const Keep both{true, true, false, false};
    struct Case {
        std::vector<LineNote> line;
        Keep keep;
        FamilyWeights expected;
    };
    // The sums are written out because EXPECT_EQ leaves no tolerance, and a rounded literal could
    // differ in the last bit. The second and third rows share one line: holding pitch and contour
    // together takes 0.2 off melody, from 0.85 to 0.65, and leaves the other two weights alone.
    const Case cases[] = {
        {lineOf({0, 4, 8, 12}, {60, 67, 61, 70}), kNoKeep, {0.35 + 0.35 + 0.2, 0.35, 0.1}},
        // Off the grid and uneven; three pitch classes moving in steps; a real repeat.
        {lineOf({1, 2, 5, 6, 9, 10, 13, 14}, {60, 62, 60, 62, 60, 62, 60, 62}), kNoKeep, {0.35, 0.35 + 0.35 + 0.15, 0.55}},
        {lineOf({1, 2, 5, 6, 9, 10, 13, 14}, {60, 62, 60, 62, 60, 62, 60, 62}), both, {0.35, 0.35 + 0.35 + 0.15 - 0.2, 0.55}},
        {lineOf({0, 3, 4, 10, 11}, {60, 67, 61, 70, 50}), kNoKeep, {0.35, 0.35, 0.3}},
    };
    for (const Case& c : cases) {
        const FamilyWeights w = familyWeights(analyseLine(c.line, 16), c.keep);
        EXPECT_EQ(w.rhythm, c.expected.rhythm);
        EXPECT_EQ(w.melody, c.expected.melody);
        EXPECT_EQ(w.motif, c.expected.motif);
    }
}

TEST(OrderFamilies, SeededAndComplete) {
    const std::vector<LineNote> line = lineOf({0, 4, 8, 12}, {60, 67, 61, 70});
    std::vector<std::string> first;
    int rhythmFirst = 0;
    // The weights 0.9, 0.35 and 0.1 sum to 1.35, which makes about 133 leads in 200 seeds. The
    // bounds 110 and 160 leave room for scatter, and the fixed seeds keep the count the same on
    // each run.
    for (double seed = 1; seed <= 200; ++seed) {
        const std::vector<std::string> order = orderFamilies(line, 16, kNoKeep, seed, 0);
        EXPECT_EQ(order, orderFamilies(line, 16, kNoKeep, seed, 0));
        std::vector<std::string> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{"melody", "motif", "rhythm"}));
        rhythmFirst += order.front() == "rhythm";
    }
    // Rhythm weighs 0.9 of 1.35: it leads about two times in three.
    EXPECT_GT(rhythmFirst, 110);
    EXPECT_LT(rhythmFirst, 160);
}

// A table of one recipe that records the amounts it was called with.
struct RecordingTable {
    std::shared_ptr<std::vector<double>> amounts = std::make_shared<std::vector<double>>();
    RecipeTable table;

    explicit RecordingTable(std::function<std::vector<Event>(const Analysis&)> make) {
        // The init-capture copies the shared pointer and not this, so the entry does not depend on
        // the struct's address, and the amounts it records can be read through the member after
        // the calls.
        table.push_back({"probe", [amounts = amounts, make](const Analysis& line, Generator&, double amount,
                                                           const std::vector<double>&, const IntervalCorpus&,
                                                           const Keep&) -> std::optional<Recipe> {
                             amounts->push_back(amount);
                             return Recipe{make(line), "probe"};
                         }});
    }
};

TEST(TryRecipe, FallsBackToSmallerAmountsAndReportsRanAndBlocked) {
    const Analysis a = analyseLine(evenLine({60, 62, 64, 65}, 4), 16);
    struct Case {
        const char* what;
        std::function<std::vector<Event>(const Analysis&)> make;
        bool succeeds, blocked;
        std::size_t calls;
    };
    // Failed tries are told apart. An unchanged line counts as run but not blocked, pitch 109 as
    // run and blocked, and a wrong event count as neither. These use up three tries, while a good
    // change stops after the first.
    const Case cases[] = {
        {"same line", [](const Analysis& l) { return l.events; }, false, false, 3},
        {"refused change", [](const Analysis& l) { auto e = l.events; e[1].pitch = 109; return e; }, false, true, 3},
        {"good change", [](const Analysis& l) { auto e = l.events; e[1].pitch = 61; return e; }, true, false, 1},
        {"wrong size", [](const Analysis& l) { auto e = l.events; e.pop_back(); return e; }, false, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingTable probe(c.make);
        bool ran = false, blocked = false;
        const auto result = tryRecipe(5, "melody", "probe", probe.table, a, 0.5, kNoKeep, {}, ran, blocked);
        EXPECT_EQ(result.has_value(), c.succeeds);
        EXPECT_EQ(blocked, c.blocked);
        EXPECT_EQ(ran, std::string(c.what) != "wrong size");
        ASSERT_EQ(probe.amounts->size(), c.calls);
        const double factors[] = {1, 0.66, 0.33};
        // From 0.5 the tries run at 0.5, 0.33 and 0.165; each factor applies to the original
        // amount, not to the amount of the try before.
        for (std::size_t i = 0; i < c.calls; ++i) EXPECT_EQ((*probe.amounts)[i], 0.5 * factors[i]);
        if (result) {
            EXPECT_EQ(result->recipeId, "probe");
            EXPECT_EQ(result->sentence, "probe");
            EXPECT_EQ(result->events[1].pitch, 61);
        }
    }
}

TEST(TryRecipe, RefusesAWideChordLiftedPastTheTopOfTheKeyboard) {
    // A chord from 30 to 100: lifting its lowest note to 70 would put its top near 140.
    const Analysis a = analyseLine({{0, 1, 30, 1}, {0, 1, 100, 1}, {4, 1, 62, 1}, {8, 1, 64, 1}}, 16);
    RecordingTable lift([](const Analysis& l) {
        auto e = l.events;
        e[0].pitch = 70;
        return e;
    });
    bool ran = false, blocked = false;
    EXPECT_FALSE(tryRecipe(5, "melody", "probe", lift.table, a, 1, kNoKeep, {}, ran, blocked));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(blocked);
    // With its shape kept, the lowered chord tops out at 24 + 70 = 94, which shows that the
    // refusal above is due to the height and not to the chord's width.
    RecordingTable lower([](const Analysis& l) {
        auto e = l.events;
        e[0].pitch = 24;
        return e;
    });
    EXPECT_TRUE(tryRecipe(5, "melody", "probe", lower.table, a, 1, kNoKeep, {}, ran, blocked));
}

TEST(RevoiceChords, ChordsFollowTheirNewRootInsideTheScale) {
    const std::vector<double> major = {0, 2, 4, 5, 7, 9, 11};
    const Analysis a = analyseLine({{0, 2, 60, 1}, {0, 2, 64, 1}, {0, 2, 67, 1}, {4, 1, 62, 1}, {8, 1, 72, 1}}, 16);
    struct Case {
        double newRoot;
        Keep keep;
        std::vector<double> offsets;
    };
    // The chord is 60, 64, 67 and the line's highest pitch is 72, the ceiling under the range
    // flag. From 69 the third lands exactly on 72, offset 3; the fifth would be 76 and drops to
    // 71, offset 2. Offsets keep the order of the tones, so they need not rise.
    const Case cases[] = {
        {62, kNoKeep, {0, 3, 7}},                     // C–E–G up a step: D–F–A
        {72, kNoKeep, {0, 4, 7}},                     // an octave: the shape stays
        {72, Keep{false, false, true, false}, {0, 0, 0}},  // nothing fits under the highest pitch 72
        // A–C–E would rise past 72: the fifth takes the highest free scale tone under it, B.
        {69, Keep{false, false, true, false}, {0, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newRoot);
        std::vector<Event> e = a.events;
        e[0].pitch = c.newRoot;
        // revoiceChords edits e in place, so the new root must be set before the call; the old
        // chord is still found in a.
        revoiceChords(a, e, major, c.keep);
        ASSERT_EQ(e[0].tones.size(), 3u);
        for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(e[0].tones[j].offset, c.offsets[j]);
        EXPECT_EQ(e[1].tones.size(), 1u);
    }
}

TEST(PickRecipe, NamedAutoAndFailures) {
    const Analysis even = analyseLine(evenLine({60, 62, 64, 65}, 4), 16);
    // Swapping equal gaps changes nothing: a named failure keeps the name.
    const PickResult swap = pickRecipe(even, "rhythm", "swap", 1, kNoKeep, 3, {});
    EXPECT_TRUE(swap.failed);
    EXPECT_FALSE(swap.blocked);
    EXPECT_EQ(swap.recipeId, "swap");
    EXPECT_TRUE(swap.events.empty());

    // An id the table lacks is auto.
    const Analysis line = analyseLine(lineOf({0, 1, 2, 6, 9}, {60, 62, 64, 65, 67}), 16);
    for (double seed : {1.0, 2.0, 3.0}) {
        const PickResult viaAuto = pickRecipe(line, "rhythm", "auto", 1, kNoKeep, seed, {});
        // Ids are matched with case, so Swap is unknown although swap exists. With the same seed
        // the fallback must give the same recipe and sentence as auto.
        for (const char* id : {"", "Swap", "respace"}) {
            const PickResult other = pickRecipe(line, "rhythm", id, 1, kNoKeep, seed, {});
            EXPECT_EQ(other.recipeId, viaAuto.recipeId);
            EXPECT_EQ(other.sentence, viaAuto.sentence);
        }
        EXPECT_FALSE(viaAuto.failed);
    }

    // The recipes auto leaves out still run by name.
    const Analysis melody = analyseLine(evenLine({60, 64, 62, 67, 65}, 2), 16);
    const PickResult widen = pickRecipe(melody, "melody", "widen", 1, kNoKeep, 4, {});
    ASSERT_FALSE(widen.failed);
    EXPECT_EQ(widen.recipeId, "widen");
    // rfind with position 0 is a starts-with test; the factor after the sign is left open.
    EXPECT_EQ(widen.sentence.rfind("Rhythm kept; your intervals widened \u00D7", 0), 0u) << widen.sentence;
    for (double seed = 1; seed <= 40; ++seed) {
        const std::string id = pickRecipe(melody, "melody", "auto", 1, kNoKeep, seed, {}).recipeId;
        EXPECT_NE(id, "widen");
        EXPECT_NE(id, "mirror");
    }

    // Nothing can act on a single note at the loop start: no recipe ran.
    const Analysis lone = analyseLine(lineOf({0}, {60}), 1);
    const PickResult none = pickRecipe(lone, "rhythm", "auto", 1, kNoKeep, 1, {});
    EXPECT_TRUE(none.failed);
    // A failed auto pick has no id to report, unlike the named swap above.
    EXPECT_EQ(none.recipeId, "");

    // Displacing 0..3 while ENDS holds the first and last start always collides.
    const Analysis packed = analyseLine(evenLine({60, 62, 64, 65}, 1), 16);
    // keepBlocked tells that a flag is to blame: the same call without ENDS, with equal seed and
    // amount, succeeds below.
    const PickResult held = pickRecipe(packed, "rhythm", "displace", 1, Keep{false, false, false, true}, 1, {});
    EXPECT_TRUE(held.failed);
    EXPECT_TRUE(held.blocked);
    EXPECT_TRUE(held.keepBlocked);
    const PickResult free = pickRecipe(packed, "rhythm", "displace", 1, kNoKeep, 1, {});
    EXPECT_FALSE(free.failed);
}

TEST(PickRecipe, SameSeedSameResultOtherSeedsDiffer) {
    const Analysis line = analyseLine(lineOf({0, 1, 3, 6, 7, 10, 12, 15}, {60, 62, 64, 65, 67, 65, 64, 62}), 16);
    for (const RecipeEntry& entry : rhythmRecipes()) {
        SCOPED_TRACE(entry.id);
        const PickResult first = pickRecipe(line, "rhythm", entry.id, 0.8, kNoKeep, 11, {});
        // Whatever ran in between, a run depends only on its own seed.
        pickRecipe(line, "rhythm", "auto", 0.8, kNoKeep, 12, {});
        const PickResult again = pickRecipe(line, "rhythm", entry.id, 0.8, kNoKeep, 11, {});
        EXPECT_EQ(first.sentence, again.sentence);
        ASSERT_EQ(first.events.size(), again.events.size());
        for (std::size_t i = 0; i < first.events.size(); ++i) EXPECT_EQ(first.events[i].start, again.events[i].start);
    }
    // One different result among seeds 2 to 9 is enough, since two seeds may pick the same swap.
    // The loop stops at the first.
    bool differs = false;
    const PickResult base = pickRecipe(line, "rhythm", "swap", 1, kNoKeep, 1, {});
    for (double seed = 2; seed < 10 && !differs; ++seed) {
        const PickResult other = pickRecipe(line, "rhythm", "swap", 1, kNoKeep, seed, {});
        for (std::size_t i = 0; i < base.events.size(); ++i) differs = differs || base.events[i].start != other.events[i].start;
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace lr8::chaos
