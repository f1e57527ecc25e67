/*
 * Checks the ladder of eight variations that generateVariations writes into a GenState, and the
 * partSimilarity score between two part shapes. Whole ladders are flattened to JSON text so that
 * runs can be compared as strings, once within the process and once through a forked child and a
 * pipe. Other tests look at a ladder's order, key and note ranges. The draw is passed in as a
 * constant function, which makes each run repeatable.
 */
#include "generator/ladder/variation_ladder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include "generator/ladder/variation_builder.h"
#include "json/value.h"
#include "model/storage/pattern_json.h"
#include "support/idea_builder.h"

namespace lr8::app {
namespace {

PartShape shapeOf(std::vector<std::vector<PartShape::Event>> bars) { return PartShape{"melody", 0, true, bars}; }

// A matching onset is worth 0.55 and the same pitch class a further 0.45. In these rows the sum is
// divided by the fuller bar's event count, and the bars are then averaged: three events against
// one with a single full match give 1 / 3.
TEST(PartSimilarity, TimeAndPitchClassPerBar) {
    const std::vector<PartShape::Event> line = {{0, 60}, {4, 64}, {8, 67}};
    const std::vector<PartShape::Event> up5 = {{0, 65}, {4, 69}, {8, 72}};
    const std::vector<PartShape::Event> octave = {{0.1, 72}, {4.12, 76}, {8, 55}};
    struct Case {
        PartShape a, b;
        double expected;
    };
    const Case cases[] = {
        {shapeOf({line}), shapeOf({line}), 1},
        {shapeOf({line}), shapeOf({up5}), 0.55},            // same rhythm, new pitch classes
        {shapeOf({line}), shapeOf({octave}), 1},            // octaves and nudges under 0.13 still meet
        {shapeOf({{}, {}}), shapeOf({{}}), 1},              // nothing anywhere: fully similar
        {shapeOf({line, {}}), shapeOf({line, line}), 0.5},  // a bar against an empty one scores 0
        {shapeOf({line}), shapeOf({{{0, 60}}}), (0.45 + 0.55) / 3},
        {shapeOf({{{0, 60}, {0.05, 64}}}), shapeOf({{{0, 64}}}), (0 + 0.55) / 2},  // first match wins
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(partSimilarity(c.a, c.b), c.expected);
}

using test::switchesOn;

// The compact JSON of every pattern of every variation, in ladder order.
std::string ladderText(const IdeaSnapshot& idea, GenState state, double draw) {
    // state is a copy, so the ladder is built in it and the caller can pass the same state again
    // for the next run.
    generateVariations(idea, state, [draw] { return draw; });
    std::string text;
    for (const GenEntry& entry : state.variations) {
        for (const model::PatternSet& set : entry.variation->slotPatterns) {
            for (const model::PatternPtr& p : set) text += json::stringifyJson(model::patternToJson(*p, false), 0);
        }
        for (const model::PatternPtr& p : entry.variation->drumPatterns) {
            text += json::stringifyJson(model::patternToJson(*p, false), 0);
        }
        text += "\n";
    }
    return text;
}

// The same text computed in a child process.
std::string ladderTextInChild(const IdeaSnapshot& idea, const GenState& state, double draw) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const std::string text = ladderText(idea, state, draw);
        std::size_t written = 0;
        // write may take only part of the text, as a pipe holds a limited amount, so the loop goes
        // on from the first unsent byte.
        while (written < text.size()) {
            const ssize_t n = write(fds[1], text.data() + written, text.size() - written);
            if (n <= 0) break;
            written += static_cast<std::size_t>(n);
        }
        // _exit ends the child at once, without running the exit handlers or flushing the stdio
        // buffers inherited from the test runner.
        _exit(0);
    }
    // The parent must drop its own write end, or read would never report the end of the text and
    // the loop below would block.
    close(fds[1]);
    std::string text;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    // Waiting comes after the pipe is drained: a child blocked on a full pipe could not exit, and
    // both processes would hang.
    waitpid(child, &status, 0);
    return text;
}

TEST(GenerateVariations, TheSameDrawGivesTheSameLadderInAnyProcess) {
    const IdeaSnapshot idea = test::randomIdea(17);
    GenState state;
    state.parts = switchesOn({"bass", "chords", "pad", "melody", "drums", "perc"});
    state.valence = 0.3;
    state.energy = -0.2;
    const std::string first = ladderText(idea, state, 0.4321);
    EXPECT_EQ(first, ladderText(idea, state, 0.4321));
    EXPECT_EQ(first, ladderTextInChild(idea, state, 0.4321));
    // Guards against a generator that ignores the draw, for which the two equalities above would
    // also hold.
    EXPECT_NE(first, ladderText(idea, state, 0.9));
}

TEST(GenerateVariations, NothingMeasuredKeepsLevelOrder) {
    // The idea has no pad and no percussion: switched on alone, nothing is measured.
    IdeaSnapshot idea = test::rawIdea({"BASS", "CHORDS", "LEAD", ""});
    idea.parts[0].bars[0] = {test::ideaNote(0, 4, 40)};
    completeIdea(idea);
    GenState state;
    state.parts = switchesOn({"pad", "perc"});
    generateVariations(idea, state, [] { return 0.5; });
    ASSERT_EQ(state.variations.size(), 8u);
    for (int level = 0; level < 8; ++level) {
        EXPECT_FALSE(state.variations[level].measured);
        // Each level's target closeness is found at its own index, which shows that the entries
        // were not reordered.
        EXPECT_EQ(state.variations[level].variation->closeness, kClosenessTargets[level]);
        ASSERT_EQ(state.variations[level].variation->lines.size(), 2u);
    }
}

TEST(GenerateVariations, KeyAndSortedLadder) {
    const IdeaSnapshot idea = test::randomIdea(5);
    GenState state;
    state.parts = switchesOn({"bass", "chords", "pad", "melody", "drums", "perc"});
    generateVariations(idea, state, [] { return 0.25; });
    const IdeaAnalysis analysis = analyseIdea(idea, {});
    EXPECT_EQ(state.keyRoot, analysis.root);
    EXPECT_EQ(state.minor, analysis.minor);
    ASSERT_EQ(state.variations.size(), 8u);
}

// Over many random ideas: every note of every variation is a playable note
// inside its bar, and a fully measured ladder runs from closest to furthest.
TEST(GenerateVariations, PropertyNotesPlayableAndLadderOrdered) {
    int sortedLadders = 0;
    for (int seed = 1; seed <= 60; ++seed) {
        const IdeaSnapshot idea = test::randomIdea(seed);
        if (idea.barCount == 0) continue;
        GenState state;
        state.parts = switchesOn({"bass", "chords", "pad", "melody", "drums", "perc"});
        if (seed % 3 == 0) state.parts["melody"] = false;
        // The remainder lies in 0 up to 2, so the mood lies in -1 up to 1: seed 6 gives 2.22, then
        // 0.22, then -0.78. Different factors keep valence and energy from moving in step.
        state.valence = std::fmod(seed * 0.37, 2) - 1;
        state.energy = std::fmod(seed * 0.61, 2) - 1;
        generateVariations(idea, state, [seed] { return seed / 61.0; });
        ASSERT_EQ(state.variations.size(), 8u);
        bool allMeasured = true;
        for (const GenEntry& entry : state.variations) {
            allMeasured = allMeasured && entry.measured;
            const GenVariation& v = *entry.variation;
            for (int s = 0; s < 4; ++s) {
                for (int j = 0; j < idea.barCount; ++j) {
                    const model::Pattern& p = *v.slotPatterns[s][j];
                    for (const model::NotePtr& note : p.part.notes) {
                        // Pitches are stored relative to the part's noteOffset, so it is the sum
                        // that has to fit 0 to 127.
                        const double sounding = note->p + p.part.noteOffset;
                        EXPECT_TRUE(std::isfinite(note->s) && std::isfinite(note->l) && std::isfinite(note->v));
                        EXPECT_GE(sounding, 0);
                        EXPECT_LE(sounding, 127);
                        EXPECT_GE(note->s, 0);
                        EXPECT_LT(note->s, p.length) << "seed " << seed;
                    }
                }
            }
        }
        // One unmeasured entry is enough to exempt a ladder from the order check; its notes have
        // been checked by then.
        if (!allMeasured) continue;
        ++sortedLadders;
        for (std::size_t i = 1; i < state.variations.size(); ++i) {
            EXPECT_GE(state.variations[i - 1].similarity, state.variations[i].similarity);
        }
    }
    // Without this the order check could pass by being skipped: at least 21 of the 60 seeds must
    // give a fully measured ladder.
    EXPECT_GT(sortedLadders, 20);
}

}  // namespace
}  // namespace lr8::app
