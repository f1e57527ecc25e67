/*
 * Checks how patternNotes writes single notes and how buildVariation treats the parts of a small
 * two-bar idea. The tests complete that idea, pass it through analyseIdea and build variations
 * with chosen switches, mood, level and seed. Material whose switch is off should come back as it
 * plays, while a generated part gets a plainly laid out pattern.
 */
#include "generator/ladder/variation_builder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "generator/idea_roles.h"
#include "support/idea_builder.h"

namespace lr8::app {
namespace {

TEST(PatternNotes, RoundedHeldAndBrokenNotesLeftOut) {
    struct Case {
        IdeaNote in;
        double offset;
        double s, l, p, v;
    };
    // Pitch is held to 12..108, so 120 with offset 5 gives 108 - 5 = 103; subtracting first would
    // give 115, then 108. Length has a floor of 0.25. In the last row 2.0005 rounds to 2.001 at
    // three decimals, and a NaN velocity becomes 1 instead of dropping the note.
    const Case cases[] = {
        {{0, 1, 7, 0.5}, 0, 0, 1, 12, 0.5},       {{0, 1, 120, 0.5}, 0, 0, 1, 108, 0.5},
        {{0, 1, 120, 0.5}, 5, 0, 1, 103, 0.5},  // held first, then the offset comes off
        {{0, 0.1, 60, 0.5}, 0, 0, 0.25, 60, 0.5}, {{1.00049, 2.0005, 60.5, NAN}, 0, 1, 2.001, 61, 1},
    };
    for (const Case& c : cases) {
        const model::SharedNotes notes = patternNotes({c.in}, c.offset);
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0]->s, c.s);
        EXPECT_EQ(notes[0]->l, c.l);
        EXPECT_EQ(notes[0]->p, c.p);
        EXPECT_EQ(notes[0]->v, c.v);
    }
    // A length, start or pitch that is not finite never reaches a pattern.
    EXPECT_TRUE(patternNotes({{0, NAN, 60, 1}, {0, INFINITY, 60, 1}, {NAN, 1, 60, 1}, {0, 1, NAN, 1}}, 0).empty());
}

using test::switchesOn;

// The notes into bar j of a slot and into the played pattern they come from.
void play(IdeaSnapshot& idea, int slot, int j, const IdeaNotes& notes) {
    idea.parts[slot].bars[j] = notes;
    model::Pattern& pattern = *idea.parts[slot].played[j];
    pattern.part.usesNotes = true;
    // Notes are appended here, while the bar list above is replaced, so a second call for the same
    // slot and bar would leave the two out of step.
    for (const IdeaNote& n : notes)
        pattern.part.notes.push_back(
            std::make_shared<model::Note>(model::Note{n.start, n.length, n.pitch, n.velocity}));
}

IdeaSnapshot twoBarIdea() {
    IdeaSnapshot idea = test::rawIdea();
    play(idea, 0, 0, {test::ideaNote(0, 4, 45), test::ideaNote(8, 4, 40)});
    play(idea, 2, 1, {test::ideaNote(0, 2, 72), test::ideaNote(4, 2, 69)});
    idea.parts[2].played[1]->part.noteOffset = 2;
    setDrumHit(idea.drums[0], "BD", 0, 1);
    setDrumHit(idea.drums[1], "HC", 4, 0.7);
    // Must follow the material, because the bar count and roles are worked out from it: the last
    // filled bar is index 1, so barCount becomes 2.
    completeIdea(idea);
    return idea;
}

TEST(BuildVariation, DrumsOnlyKeepsTheSlotsAsTheyPlay) {
    const IdeaSnapshot idea = twoBarIdea();
    const IdeaAnalysis analysis = analyseIdea(idea, {});
    const GenVariationPtr v = buildVariation(idea, analysis, switchesOn({"drums"}), 0, 0, 0, 1234);
    ASSERT_EQ(v->lines.size(), 1u);
    // rfind at position 0 is a prefix test; the words after the label depend on the style drawn.
    EXPECT_EQ(v->lines[0].rfind("Drums: ", 0), 0u);
    EXPECT_EQ(v->barCount, 2);
    EXPECT_EQ(v->closeness, 0.8);
    for (int s = 0; s < 4; ++s) {
        ASSERT_EQ(v->slotPatterns[s].size(), 16u);
        for (int j = 0; j < 2; ++j) {
            EXPECT_TRUE(v->slotPatterns[s][j]->part.usesNotes);
            EXPECT_EQ(v->slotPatterns[s][j]->part.notes.size(), idea.parts[s].bars[j].size());
        }
    }
    EXPECT_EQ(v->slotPatterns[2][1]->part.noteOffset, 2);
    // The percussion was not made: the idea's own clap stays.
    EXPECT_TRUE(v->drumPatterns[1]->drums[laneIndexByName("HC")].on[4]);
    EXPECT_DOUBLE_EQ(v->drumPatterns[1]->drums[laneIndexByName("HC")].velocity[4], 0.7);
    // After the bar count: default patterns and silent lanes in use.
    for (int j = 2; j < 16; ++j) {
        EXPECT_TRUE(v->slotPatterns[0][j]->part.notes.empty());
        EXPECT_EQ(v->slotPatterns[0][j]->next, j + 1);
        for (const model::DrumLaneSteps& lane : v->drumPatterns[j]->drums) {
            EXPECT_TRUE(lane.used);
            for (int s = 0; s < 16; ++s) {
                EXPECT_FALSE(lane.on[s]);
                EXPECT_EQ(lane.velocity[s], 1.0);
            }
        }
    }
}

TEST(BuildVariation, GeneratedPatternsPlayForwardOverTheBar) {
    IdeaSnapshot idea = twoBarIdea();
    // completeIdea has already run, but bar lengths come from slot 0's patterns, so these edits to
    // slot 2 leave them valid.
    idea.parts[2].played[1]->direction = 5;
    idea.parts[2].played[1]->start = 4;
    idea.parts[2].played[1]->xf().div = 3;
    idea.parts[2].played[1]->lr8Filled = true;
    idea.parts[2].played[1]->part.scale = 1;  // major: generated notes off it switch it to chromatic
    const IdeaAnalysis analysis = analyseIdea(idea, {});
    const GenVariationPtr v = buildVariation(idea, analysis, switchesOn({"melody"}), 0, 0, 3, 99);
    const model::Pattern& p = *v->slotPatterns[2][1];
    EXPECT_EQ(p.direction, 3);
    EXPECT_EQ(p.start, 1);
    EXPECT_EQ(p.length, idea.barLengths[1]);
    EXPECT_FALSE(p.xfBlock);
    EXPECT_FALSE(p.lr8Filled);
    EXPECT_EQ(p.part.noteOffset, 2);
    EXPECT_FALSE(p.part.notes.empty());
    for (const model::NotePtr& note : p.part.notes) {
        // Stored pitches have the offset of 2 taken off, so it is added back before comparing; a
        // stored 10 is still in range.
        EXPECT_GE(note->p + 2, 12);
        EXPECT_LE(note->p + 2, 108);
    }
}

TEST(BuildVariation, ModeSwapsOnlyWhenNoRoleIsHeld) {
    IdeaSnapshot idea = twoBarIdea();
    IdeaAnalysis analysis = analyseIdea(idea, {});
    analysis.minor = analysis.modeMinor = true;
    for (BarChords& bar : analysis.chords) bar = {{0, 16, 9, ChordQuality::min}};
    const auto all = switchesOn({"bass", "chords", "pad", "melody", "drums", "perc"});
    for (int level = 0; level < 8; ++level) {
        const GenVariationPtr v = buildVariation(idea, analysis, all, 1, 0, level, 7);
        // Jitter moves the valence by at most 0.15 and the result is clamped to 1, so it stays
        // within 0.85..1. A minor idea turns major above 0.45, so the swap happens at every level
        // whatever the draw.
        EXPECT_GE(v->valence, 0.85);
        EXPECT_TRUE(v->keySwapped);
        EXPECT_FALSE(v->minor);
    }
    // The bass has material and its switch is off: it is held, nothing swaps.
    const auto withoutBass = switchesOn({"chords", "pad", "melody", "drums", "perc"});
    for (int level = 0; level < 8; ++level) {
        const GenVariationPtr v = buildVariation(idea, analysis, withoutBass, 1, 0, level, 7);
        EXPECT_FALSE(v->keySwapped);
        EXPECT_TRUE(v->minor);
    }
}

}  // namespace
}  // namespace lr8::app
