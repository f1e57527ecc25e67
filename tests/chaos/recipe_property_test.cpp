/*
 * Runs recipes over random lines and checks what must hold whatever comes out. Each round builds
 * and analyses a line, then hands the analysis twice with the same seed to every recipe of three
 * families, and to auto. Both results must agree, and a success must keep the number of notes and
 * stay within the loop and the pitch range. One generator feeds all rounds, so an added or moved
 * draw changes the later cases.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "chaos/line_analysis.h"
#include "chaos/recipe_choice.h"
#include "chaos/recipe_tables.h"
#include "chaos/seeded_generator.h"

namespace lr8::chaos {
namespace {

// Lines of every shape a pattern can hand over: empty, one note, chords,
// full 64-note lines, starts off the grid and now and then a NaN start.
std::vector<LineNote> randomLine(Generator& rng, double loopLength) {
    const double shape = rng();
    // Shares of the draw: 5% empty, 5% one note, 10% full, the rest 2 to 31 notes.
    int count = shape < 0.05 ? 0 : shape < 0.1 ? 1 : shape < 0.2 ? 64 : 2 + static_cast<int>(rng() * 30);
    std::vector<LineNote> notes;
    while (static_cast<int>(notes.size()) < count) {
        double start = std::floor(rng() * loopLength);
        // The extra 0.0004 is below the thousandth at which starts are grouped, and the start
        // stays inside the loop: at most loopLength - 0.25 + 0.0004.
        if (rng() < 0.3) start += std::floor(rng() * 4) / 4 + (rng() < 0.1 ? 0.0004 : 0);
        if (rng() < 0.02) start = NAN;
        const double pitch = 24 + std::floor(rng() * 80);
        const double length = rng() < 0.1 ? 0.05 : 0.25 + std::floor(rng() * 16) / 4;
        const int chord = rng() < 0.15 ? 3 : 1;
        for (int k = 0; k < chord && static_cast<int>(notes.size()) < count; ++k) {
            // The upper chord tones lie 3 to 5 and 6 to 10 semitones above the first, so the
            // highest possible pitch is 103 + 10 = 113.
            notes.push_back({start, length, pitch + k * (3 + std::floor(rng() * 3)), rng()});
        }
    }
    return notes;
}

void expectPlayable(const std::vector<LineNote>& before, const std::vector<LineNote>& after, double loopLength) {
    EXPECT_EQ(after.size(), before.size());
    EXPECT_LE(after.size(), 64u);
    for (const LineNote& n : after) {
        // NaN fails each comparison, so a NaN start from the input must be gone by now.
        EXPECT_GE(n.start, 0);
        EXPECT_LT(n.start, loopLength);
        EXPECT_GT(n.length, 0);
        EXPECT_GE(n.pitch, 0);
        EXPECT_LE(n.pitch, 127);
    }
}

bool sameNotes(const std::vector<Event>& a, const std::vector<Event>& b) {
    const std::vector<LineNote> x = eventsToNotes(a), y = eventsToNotes(b);
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        // Velocity is left out of the comparison.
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
        const Keep keep{rng() < 0.2, rng() < 0.2, rng() < 0.2, rng() < 0.2};
        const double seed = std::floor(rng() * 1e6);
        const IntervalCorpus corpus = {a.intervals, {2, -1, 3, 0, -5}};
        for (const char* family : {"rhythm", "melody", "motif"}) {
            std::vector<std::string> ids = {"auto"};
            for (const RecipeEntry& entry : recipeTable(family)) ids.push_back(entry.id);
            for (const std::string& id : ids) {
                SCOPED_TRACE(testing::Message() << "round " << round << " " << family << " " << id);
                const PickResult first = pickRecipe(a, family, id, amount, keep, seed, corpus);
                const PickResult second = pickRecipe(a, family, id, amount, keep, seed, corpus);
                EXPECT_EQ(first.failed, second.failed);
                EXPECT_EQ(first.recipeId, second.recipeId);
                EXPECT_EQ(first.sentence, second.sentence);
                EXPECT_TRUE(sameNotes(first.events, second.events));
                // Refusing is allowed, but only after the checks above have shown that it repeats
                // too.
                if (first.failed) continue;
                ++changed;
                expectPlayable(line, eventsToNotes(first.events), loopLength);
            }
        }
    }
    // Guards against an empty pass in which the recipes refuse and nothing is checked.
    EXPECT_GT(changed, 300);
}

}  // namespace
}  // namespace lr8::chaos
