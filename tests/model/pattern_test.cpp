/*
 * Checks the pattern record itself: its defaults, the ways to copy it, its automation lanes and
 * the small records attached to it. The copy functions differ in what they share and what they
 * reset, and the tests tell them apart by changing a note through one pattern and reading it
 * through the other. A plain copy shares notes, a clone owns them, and assignKeepingDrums owns
 * them but leaves part of the target as it was.
 */
#include "model/pattern.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/chaos_state.h"
#include "model/form_segment.h"

namespace lr8::model {
namespace {

// Length 2 and velocity 0.5 differ from each other, so a copy function that mixed up the two
// fields would be caught.
NotePtr makeNote(double s, double p, double r = 0, bool rec = false, bool fresh = false) {
    auto note = std::make_shared<Note>();
    note->s = s;
    note->p = p;
    note->l = 2;
    note->v = 0.5;
    note->r = r;
    note->rec = rec;
    note->_fresh = fresh;
    return note;
}

TEST(PatternTest, DefaultPatternsAreNumberedAndChainedToThemselves) {
    const PatternSet set = makeDefaultPatterns();
    ASSERT_EQ(set.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        const Pattern& p = *set[i];
        // Pattern numbers count from 1, so index i with next i + 1 points back to itself and
        // repeats until another is chosen.
        EXPECT_EQ(p.next, i + 1);
        EXPECT_TRUE(p.hasAutomation);
        EXPECT_FALSE(p.xfBlock.has_value());
        EXPECT_FALSE(p.chaos.has_value());
        EXPECT_EQ(p.start, 1);
        EXPECT_EQ(p.length, 16);
        EXPECT_EQ(p.direction, 3);
        EXPECT_EQ(p.part.steps[i], 255);
        EXPECT_EQ(p.part.velocities[i], 1);
        EXPECT_EQ(p.drums[10].velocity[i], 0);
    }
    EXPECT_NE(set[0], set[1]);
}

TEST(PatternTest, PlainCopySharesNotesButCloneDoesNot) {
    Pattern source = *makePattern(0);
    source.part.notes = {makeNote(0, 60, 3, true, true)};
    source.draws = 5;

    Pattern copy = source;
    // Only the pointers were copied, so the pitch set through the copy is also the source's pitch.
    copy.part.notes[0]->p = 61;
    EXPECT_EQ(source.part.notes[0]->p, 61);
    EXPECT_EQ(copy.draws, 5);

    PatternPtr clone = clonePattern(source);
    clone->part.notes[0]->p = 70;
    EXPECT_EQ(source.part.notes[0]->p, 61);
    // A clone keeps the division count and both flags, unlike copyNotes below, but starts its draw
    // count at 0.
    const Note& cloned = *clone->part.notes[0];
    EXPECT_EQ(cloned.r, 3);
    EXPECT_TRUE(cloned.rec);
    EXPECT_TRUE(cloned._fresh);
    EXPECT_EQ(clone->draws, 0);
    EXPECT_FALSE(clone->divViewCache);
}

TEST(PatternTest, CopyNotesKeepsOnlyRealDivisionsAndClearsFlags) {
    const SharedNotes source = {makeNote(0, 60, 1, true, true), makeNote(1, 62, 3), makeNote(2, 64, 0.5)};
    const SharedNotes copies = copyNotes(source);
    ASSERT_EQ(copies.size(), 3u);
    // Only a count above 1 divides a note. 1 and 0.5 both become 0, so an undivided note has one
    // stored form.
    const double expectedR[] = {0, 3, 0};
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_NE(copies[i], source[i]);
        EXPECT_EQ(copies[i]->s, source[i]->s);
        EXPECT_EQ(copies[i]->l, source[i]->l);
        EXPECT_EQ(copies[i]->p, source[i]->p);
        EXPECT_EQ(copies[i]->v, source[i]->v);
        EXPECT_EQ(copies[i]->r, expectedR[i]);
        EXPECT_FALSE(copies[i]->rec);
        EXPECT_FALSE(copies[i]->_fresh);
    }

    Pattern stepMode = *makePattern(2);
    stepMode.part.notes = source;
    PatternPtr asNotes = clonePatternAsNotes(stepMode);
    EXPECT_TRUE(asNotes->part.usesNotes);
    EXPECT_EQ(asNotes->part.notes[0]->r, 0);
    EXPECT_FALSE(asNotes->part.notes[0]->rec);
}

TEST(PatternTest, AssignKeepingDrumsKeepsDrumsNextAndDraws) {
    Pattern target = *makePattern(0);
    target.drums[0].on[0] = true;
    target.drums[0].used = true;
    target.draws = 7;

    Pattern other = *makePattern(4);
    other.drums[1].on[3] = true;
    other.drums[1].used = true;
    other.draws = 2;
    other.start = 5;
    other.loop = 2;
    other.part.steps[0] = 12;
    other.part.notes = {makeNote(3, 65, 1, true)};
    other.xfBlock.emplace().density = 40;
    other.lr8Filled = true;

    target.assignKeepingDrums(other);
    EXPECT_TRUE(target.drums[0].on[0]);
    EXPECT_FALSE(target.drums[1].on[3]);
    // The next pattern stays 1 and not the 5 that pattern index 4 carries, so replacing the
    // contents does not change where the song goes from here. The draw count stays at 7 for the
    // same target.
    EXPECT_EQ(target.next, 1);
    EXPECT_EQ(target.draws, 7);
    EXPECT_EQ(target.start, 5);
    EXPECT_EQ(target.loop, 2);
    EXPECT_EQ(target.part.steps[0], 12);
    ASSERT_TRUE(target.xfBlock);
    EXPECT_EQ(target.xfBlock->density, 40);
    EXPECT_TRUE(target.lr8Filled);
    // The source was not switched to note mode in this test, yet the target ends up in it, with
    // its own cleaned copies of the notes.
    EXPECT_TRUE(target.part.usesNotes);
    ASSERT_EQ(target.part.notes.size(), 1u);
    EXPECT_NE(target.part.notes[0], other.part.notes[0]);
    EXPECT_EQ(target.part.notes[0]->r, 0);
    EXPECT_FALSE(target.part.notes[0]->rec);
}

TEST(PatternTest, AutomationLanesAreFoundAppendedAndRemovedByExactId) {
    Pattern p = *makePattern(0);
    p.hasAutomation = false;
    EXPECT_EQ(p.findAutomationLane("vcf_res"), nullptr);

    p.automationLane("knobModWheel");
    AutomationPoints& lane = p.automationLane("vcf_res");
    EXPECT_TRUE(p.hasAutomation);
    ASSERT_EQ(p.automation.size(), 2u);
    EXPECT_EQ(p.automation.back().param, "vcf_res");
    for (const AutomationPoint& point : lane) EXPECT_FALSE(point.set);
    EXPECT_EQ(p.automation.back().extra.kind, json::Value::Null);

    lane[3] = {0.25, true};
    // Asking for a lane that exists returns that lane and adds nothing, so the point set above is
    // kept. findAutomationLane, by contrast, gives null for an unknown id and creates nothing.
    EXPECT_EQ(&p.automationLane("vcf_res"), &lane);
    EXPECT_EQ(p.automation.size(), 2u);
    EXPECT_EQ(p.findAutomationLane("VCF_RES"), nullptr);

    p.removeAutomationLane("nothing");
    EXPECT_EQ(p.automation.size(), 2u);
    p.removeAutomationLane("knobModWheel");
    ASSERT_EQ(p.automation.size(), 1u);
    EXPECT_EQ(p.automation[0].param, "vcf_res");
    // Removing a lane does not clear the flag, which is still set while another lane remains.
    EXPECT_TRUE(p.hasAutomation);
}

TEST(PatternTest, DrumLaneIndexMatchesExactIds) {
    const struct {
        const char* id;
        int index;
    } cases[] = {{"BD", 0}, {"SD", 1}, {"HC", 6}, {"RD", 10}, {"bd", -1}, {"", -1}, {"BD ", -1}};
    // No match gives -1, so a caller has to test the result before using it as an index. Case and
    // trailing spaces count.
    for (const auto& c : cases) EXPECT_EQ(drumLaneIndex(c.id), c.index) << c.id;
}

TEST(PatternTest, TwistAndFormRecordsStartWithTheirDefaults) {
    const ChaosSettings settings;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(settings.groups[i]);
        EXPECT_EQ(settings.algo[i], "auto");
    }
    EXPECT_EQ(settings.amount, 50);
    for (bool keep : settings.keep) EXPECT_FALSE(keep);
    EXPECT_TRUE(settings.listen);

    const ChaosState state;
    EXPECT_TRUE(state.base.empty() && state.committed.empty() && state.undo.empty());
    EXPECT_FALSE(state.out || state.live || state.res);
    EXPECT_EQ(state.seed, 1);
    for (const auto& variation : state.vars) EXPECT_FALSE(variation);

    const FormSegment segment;
    EXPECT_EQ(segment.at, 1);
    EXPECT_EQ(segment.kind, "plain");
    EXPECT_EQ(segment.src, 0);
    EXPECT_FALSE(segment.seed || segment.prob || segment.dir || segment.vary);
}

TEST(PatternTest, FormVaryEqualsComparesEveryField) {
    FormVary a;
    FormVary b;
    EXPECT_TRUE(formVaryEquals(a, b));
    a.energy = {0.5, -1};
    b.energy = {0.5, -1};
    EXPECT_TRUE(formVaryEquals(a, b));
    b.energy[1] = -0.5;
    EXPECT_FALSE(formVaryEquals(a, b));
    // The first two values agree and the third is 0, but a list of another length is still
    // unequal.
    b.energy = {0.5, -1, 0};
    EXPECT_FALSE(formVaryEquals(a, b));
    // Starting again from a copy of a leaves one single difference for the next check.
    b = a;
    b.set.keep[2] = true;
    EXPECT_FALSE(formVaryEquals(a, b));
    b = a;
    // NaN is unequal to itself, so two records with a NaN seed differ even when all other fields
    // agree.
    b.seed = std::nan("");
    a.seed = std::nan("");
    EXPECT_FALSE(formVaryEquals(a, b));
}

}  // namespace
}  // namespace lr8::model
