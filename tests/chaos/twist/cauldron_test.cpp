/*
 * Tests the cauldron: its ingredient table, the names shown for its moves, and the moves
 * themselves applied to short note lists. A move takes the notes, the pattern, a code with a
 * number, the keep flags and a seed, and returns a new list, so each test can compare the result
 * with its untouched input.
 */
#include <gtest/gtest.h>

#include "chaos/twist/cauldron.h"
#include "chaos/twist/twist_pass.h"
#include "model/pattern.h"

namespace lr8::chaos {
namespace {

TEST(CauldronTable, SixteenIngredientsNamedInOrder) {
    const std::vector<CauldronIngredient>& table = cauldronIngredients();
    ASSERT_EQ(table.size(), 16u);
    EXPECT_EQ(table[0].name, "Honey");
    EXPECT_EQ(table[15].name, "Lightning");
    EXPECT_TRUE(table[0].keep[3]);
    EXPECT_EQ(table[13].moves[0].code, "cut");
    EXPECT_EQ(table[13].moves[0].number, 3);
}

TEST(CauldronMoves, DescribeMove) {
    // A code with a letter and a colon is looked up among the recipe labels, and an unknown id
    // comes back without its prefix: r:nosuch gives nosuch. Codes without a colon have names of
    // their own, and an unknown one such as x is returned as it is.
    const std::pair<const char*, const char*> cases[] = {
        {"t:stretch", "Long/short"}, {"m:neighbour", "Neighbour"},
        {"r:push", "Anticipate"},    {"t:fragment", "Ostinato"},
        {"r:nosuch", "nosuch"},      {"cut", "the cut"},
        {"echo", "the echo"},        {"lift", "the octave up"},
        {"drop", "the octave down"}, {"x", "x"},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(describeMove(code), name) << code;
}

std::vector<model::Note> cauldronLine(std::initializer_list<double> pitches) {
    std::vector<model::Note> notes;
    double s = 0;
    // The counter places the notes at 0, 2, 4 and so on. Each lasts 2, so it ends where the next
    // begins.
    for (double p : pitches) notes.push_back({s++ * 2, 2, p, 0.8});
    return notes;
}

TEST(CauldronMoves, EchoHalvesEachNoteAndKeepsTheEndsWhole) {
    const model::PatternPtr pattern = model::makePattern(0);
    std::vector<std::string> extras;
    const std::vector<model::Note> notes = cauldronLine({60, 62, 64});
    const std::vector<model::Note> echoed = applyCauldronMove(notes, *pattern, {"echo", 0}, {}, 1, 0, {}, {}, extras);
    // Each note of length 2 is split into two of length 1: the first one gets its echo at 1, with
    // 0.8 times 0.6, or 0.48.
    ASSERT_EQ(echoed.size(), 6u);
    EXPECT_EQ(echoed[1].s, 1);
    EXPECT_EQ(echoed[1].l, 1);
    EXPECT_EQ(echoed[1].v, 0.48);
    // With ENDS the last note stays whole.
    const std::vector<model::Note> kept =
        applyCauldronMove(notes, *pattern, {"echo", 0}, {false, false, false, true}, 1, 0, {}, {}, extras);
    // The first note is still split, so the count is 2 + 2 + 1.
    EXPECT_EQ(kept.size(), 5u);
    EXPECT_TRUE(extras.empty());
}

TEST(CauldronMoves, OctaveMovesStayInRangeAndRespectTheEnds) {
    const model::PatternPtr pattern = model::makePattern(0);
    std::vector<std::string> extras;
    // One pitch with RANGE: nowhere to go.
    const std::vector<model::Note> flat = cauldronLine({60, 60, 60, 60});
    // An octave up would leave the range 60 to 60, so the line must come back the same whichever
    // notes the seed picks.
    for (double seed : {1.0, 2.0, 3.0}) {
        EXPECT_TRUE(sameNotes(
            applyCauldronMove(flat, *pattern, {"lift", 100}, {false, false, true, false}, seed, 0, {}, {}, extras),
            flat));
    }
    // At full chance at most half the notes move, never the ends with ENDS.
    const std::vector<model::Note> notes = cauldronLine({60, 62, 64, 65, 67, 69});
    const std::vector<model::Note> lifted =
        applyCauldronMove(notes, *pattern, {"lift", 100}, {false, false, false, true}, 7, 0, {}, {}, extras);
    int moved = 0;
    // Comparing by index works because an octave move changes pitches in place and neither adds
    // nor reorders notes. Each difference counts as 1.
    for (std::size_t i = 0; i < notes.size(); ++i) moved += lifted[i].p != notes[i].p;
    // Half of six notes is three, taken from the four inner ones.
    EXPECT_EQ(moved, 3);
    EXPECT_EQ(lifted.front().p, 60);
    EXPECT_EQ(lifted.back().p, 69);
}

}  // namespace
}  // namespace lr8::chaos
