/*
 * Runs generated lines through pickRecipe and twistIt and checks properties rather than fixed
 * results: the same input gives the same output, and a successful change is still playable. Each
 * test draws its lines, amounts, flags, seeds and choices from one generator with a fixed seed, so
 * a failing round comes back on the next run, while an added or moved draw shifts the rounds after
 * it. Both tests count their successes and require a minimum, so they cannot pass by changing
 * nothing.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "chaos/line_analysis.h"
#include "chaos/recipes/recipe_choice.h"
#include "chaos/recipes/recipe_tables.h"
#include "chaos/seeded_generator.h"
#include "chaos/twist/twist_engine.h"

namespace lr8::chaos {
namespace {

// Lines of every shape a pattern can hand over: empty, one note, chords,
// full 64-note lines, starts off the grid and now and then a NaN start.
std::vector<LineNote> randomLine(Generator& rng, double loopLength) {
    const double shape = rng();
    // About five lines in a hundred are empty, five hold one note, ten hold 64 and the rest 2 to
    // 31.
    int count = shape < 0.05 ? 0 : shape < 0.1 ? 1 : shape < 0.2 ? 64 : 2 + static_cast<int>(rng() * 30);
    std::vector<LineNote> notes;
    while (static_cast<int>(notes.size()) < count) {
        double start = std::floor(rng() * loopLength);
        // Whole steps up to loopLength - 1 plus at most 0.7504 stay inside the loop.
        if (rng() < 0.3) start += std::floor(rng() * 4) / 4 + (rng() < 0.1 ? 0.0004 : 0);
        if (rng() < 0.02) start = NAN;
        const double pitch = 24 + std::floor(rng() * 80);
        const double length = rng() < 0.1 ? 0.05 : 0.25 + std::floor(rng() * 16) / 4;
        const int chord = rng() < 0.15 ? 3 : 1;
        // A chord is cut short when the count is reached, so no line exceeds 64 notes.
        for (int k = 0; k < chord && static_cast<int>(notes.size()) < count; ++k) {
            // The highest root is 103 and a third tone adds up to 10, so input pitches reach 113
            // at most.
            notes.push_back({start, length, pitch + k * (3 + std::floor(rng() * 3)), rng()});
        }
    }
    return notes;
}

void expectPlayable(const std::vector<LineNote>& before, const std::vector<LineNote>& after, double loopLength) {
    EXPECT_EQ(after.size(), before.size());
    EXPECT_LE(after.size(), 64u);
    for (const LineNote& n : after) {
        // NaN fails these comparisons, so a NaN start from the input must not reach a changed
        // result.
        EXPECT_GE(n.start, 0);
        EXPECT_LT(n.start, loopLength);
        EXPECT_GT(n.length, 0);
        EXPECT_GE(n.pitch, 0);
        EXPECT_LE(n.pitch, 127);
    }
}

bool samePlayedNotes(const std::vector<Event>& a, const std::vector<Event>& b) {
    // Flattening to notes compares the chord tones too; velocity is left out.
    const std::vector<LineNote> x = eventsToNotes(a), y = eventsToNotes(b);
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i].start != y[i].start || x[i].length != y[i].length || x[i].pitch != y[i].pitch) return false;
    }
    return true;
}

TEST(RecipeProperty, EveryRecipeGivesPlayableRepeatableNotes) {
    Generator rng = makeMulberry32(20261212);
    const double loops[] = {16, 32, 12, 64};
    int changed = 0;
    for (int round = 0; round < 300; ++round) {
        const double loopLength = loops[round % 4];
        const std::vector<LineNote> line = randomLine(rng, loopLength);
        const Analysis a = analyseLine(line, loopLength);
        const double amount = std::floor(rng() * 101) / 100;
        // With one chance in five per flag, about four rounds in ten (0.8 to the fourth) have none
        // set.
        const Keep keep{rng() < 0.2, rng() < 0.2, rng() < 0.2, rng() < 0.2};
        const double seed = std::floor(rng() * 1e6);
        const IntervalCorpus corpus = {a.intervals, {2, -1, 3, 0, -5}};
        for (const char* family : {"rhythm", "melody", "motif"}) {
            std::vector<std::string> ids = {"auto"};
            // Ids come from the table itself, so new recipes are covered without a change here,
            // and so are those that auto leaves out.
            for (const RecipeEntry& entry : recipeTable(family)) ids.push_back(entry.id);
            for (const std::string& id : ids) {
                SCOPED_TRACE(testing::Message() << "round " << round << " " << family << " " << id);
                const PickResult first = pickRecipe(a, family, id, amount, keep, seed, corpus);
                const PickResult second = pickRecipe(a, family, id, amount, keep, seed, corpus);
                EXPECT_EQ(first.failed, second.failed);
                EXPECT_EQ(first.recipeId, second.recipeId);
                EXPECT_EQ(first.sentence, second.sentence);
                EXPECT_TRUE(samePlayedNotes(first.events, second.events));
                // A recipe may find nothing to do, as on an empty line. Repeatability was already
                // checked above, so only the count and the playability check are skipped.
                if (first.failed) continue;
                ++changed;
                expectPlayable(line, eventsToNotes(first.events), loopLength);
            }
        }
    }
    EXPECT_GT(changed, 300);
}

Context randomContext(Generator& rng, double loopLength) {
    Context c;
    const char* roles[] = {"BASS", "LEAD", "PAD", "CHORDS", ""};
    c.role = roles[static_cast<int>(rng() * 5)];
    if (rng() < 0.5) c.scale = {0, 2, 4, 5, 7, 9, 11};
    // These steps do not follow loopLength, so in the loop of 12 the last one lies at its end.
    if (rng() < 0.5) c.kickSteps = {0, 4, 8, 12};
    const int others = static_cast<int>(rng() * 40);
    for (int i = 0; i < others; ++i) {
        c.others.push_back({std::floor(rng() * loopLength), 0.5 + std::floor(rng() * 8), 30 + std::floor(rng() * 60),
                            rng() < 0.3 ? 1.5 : 1.0, rng() < 0.2});
    }
    c.scaleEstimated = rng() < 0.3;
    return c;
}

TEST(TwistProperty, EveryTwistGivesPlayableRepeatableNotes) {
    Generator rng = makeMulberry32(424242);
    const double loops[] = {16, 32, 12, 64};
    int changed = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const double loopLength = loops[round % 4];
        const std::vector<LineNote> line = randomLine(rng, loopLength);
        TwistRequest r;
        r.rhythm = rng() < 0.5;
        r.melody = rng() < 0.6;
        r.motif = rng() < 0.5;
        for (const char* family : {"rhythm", "melody", "motif"}) {
            const RecipeTable& table = recipeTable(family);
            // A recipe may be named for a family that is switched off, and a family may be
            // switched on without a name.
            if (rng() < 0.5) r.algos[family] = table[static_cast<int>(rng() * table.size())].id;
        }
        r.amount = std::floor(rng() * 101) / 100;
        r.keep = Keep{rng() < 0.2, rng() < 0.2, rng() < 0.2, rng() < 0.2};
        r.seed = std::floor(rng() * 1e6);
        r.intervalCorpus = {{2, -1, 3, 0, -5}};
        if (rng() < 0.7) r.context = randomContext(rng, loopLength);
        const char* roles[] = {"BASS", "LEAD", "PAD", "CHORDS", ""};
        // Drawn apart from the context's role, so the two can disagree.
        r.role = roles[static_cast<int>(rng() * 5)];

        const TwistResult first = twistIt(line, loopLength, r);
        const TwistResult second = twistIt(line, loopLength, r);
        EXPECT_EQ(first.sentence, second.sentence);
        EXPECT_EQ(first.identity, second.identity);
        ASSERT_EQ(first.notes.size(), second.notes.size());
        for (std::size_t i = 0; i < first.notes.size(); ++i) {
            EXPECT_EQ(first.notes[i].start, second.notes[i].start);
            EXPECT_EQ(first.notes[i].pitch, second.notes[i].pitch);
        }
        // An unchanged result is held to repeatability alone.
        if (!first.changed) continue;
        ++changed;
        expectPlayable(line, first.notes, loopLength);
        EXPECT_GE(first.identity, 0);
        // The margin absorbs floating-point rounding just above 1.
        EXPECT_LE(first.identity, 1 + 1e-12);
    }
    EXPECT_GT(changed, 100);
}

}  // namespace
}  // namespace lr8::chaos
