/*
 * Checks renderPatternPass, which plays a pattern's window once and writes the result as a new
 * forward pattern starting at step 1. The tests follow notes and automation through window,
 * direction, repeat counts and the probability gate. State that outlives a pass sits in a
 * PassCursor handed in by the caller; a null cursor, override or fit record is allowed. Passing a
 * PassFit also switches on the cut to 64 notes, so the tests compare calls with and without it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "chaos/note_list_functions.h"
#include "chaos/form/pattern_pass.h"
#include "model/player/play_direction.h"

namespace lr8::chaos {
namespace {

// start counts steps from 1 while note starts count from 0, so a window starting at 5 begins with
// notes at 4.
model::PatternPtr patternWith(double start, double length, double direction, std::vector<model::Note> notes) {
    model::PatternPtr p = model::makePattern(0);
    p->start = start;
    p->length = length;
    p->direction = direction;
    p->part.usesNotes = true;
    for (const model::Note& n : notes) p->part.notes.push_back(std::make_shared<model::Note>(n));
    return p;
}

std::vector<std::pair<double, double>> startsAndPitches(const model::Pattern& p) {
    std::vector<std::pair<double, double>> out;
    for (const model::NotePtr& n : p.part.notes) out.emplace_back(n->s, n->p);
    return out;
}

TEST(PatternPass, StepsOfTheWindowAreLaidOutFromStepOne) {
    struct Case {
        const char* what;
        double start, length, direction;
        std::vector<model::Note> notes;
        std::vector<std::pair<double, double>> expected;  // start, pitch
        double passLength;
    };
    // In the window 5..8 the note at 4.25 lands at 0.25 and the one at 2 is outside. In reverse
    // from step 1 the next step visited is 16, so the note at 15 lands at 1. Fractions within a
    // step are kept: 2.5 in a window from step 2 becomes 1.5.
    const Case cases[] = {
        {"forward window 5..8", 5, 4, model::kForward,
         {{4.25, 1, 60}, {7.5, 1, 62}, {2, 1, 70}},
         {{0.25, 60}, {3.5, 62}}, 4},
        {"reverse visits 1, 16, 15 ... 2", 1, 16, model::kReverse,
         {{0, 1, 60}, {15, 1, 72}},
         {{0, 60}, {1, 72}}, 16},
        {"a note at 2.5 on the second step of the pass", 2, 4, model::kForward,
         {{2.5, 1, 64}},
         {{1.5, 64}}, 4},
    };
    for (const Case& c : cases) {
        // The pass index is 3, which is why next is expected to be 4 further down.
        const model::PatternPtr q = renderPatternPass(*patternWith(c.start, c.length, c.direction, c.notes), 3, nullptr, nullptr);
        EXPECT_EQ(startsAndPitches(*q), c.expected) << c.what;
        EXPECT_EQ(q->start, 1) << c.what;
        EXPECT_EQ(q->length, c.passLength) << c.what;
        EXPECT_EQ(q->direction, model::kForward) << c.what;
        EXPECT_EQ(q->next, 4) << c.what;
        EXPECT_TRUE(q->lr8Filled && q->part.usesNotes && !q->xfBlock) << c.what;
    }
}

TEST(PatternPass, DivisionsAndRecordedNotes) {
    model::PatternPtr p = patternWith(1, 16, model::kForward, {{0, 1, 60, 1, 3}, {4, 1, 62}});
    p->part.notes[1]->rec = true;
    const model::PatternPtr q = renderPatternPass(*p, 0, nullptr, nullptr);
    ASSERT_EQ(q->part.notes.size(), 3u);  // the recorded note never renders
    const double starts[] = {0, 0.333, 0.667};
    // Pieces are cut to 0.85 of their share, 1 / 3 * 0.85 = 0.283, except the last, which keeps
    // the full third. r goes back to 0, or the pieces would be divided again.
    const double lengths[] = {0.283, 0.283, 0.333};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(q->part.notes[k]->s, starts[k]);
        EXPECT_DOUBLE_EQ(q->part.notes[k]->l, lengths[k]);
        EXPECT_EQ(q->part.notes[k]->r, 0);
    }
}

// Asked to fit, a pass cuts its DIV pieces down evenly until it holds 64
// notes at most; notes that do not fit undivided all stay. Not asked (the
// idea generator's snapshot), every piece is rendered.
TEST(PatternPass, DivisionsAreCutDownToSixtyFourNotesWhenAskedToFit) {
    struct Case {
        int notes;
        double r;
        std::size_t expected;
        double pieces;
    };
    // 20 notes in 3 make 60; 40 in 3 would make 120, in 2 still 80, so whole;
    // 70 undivided notes pass 64 however they are cut.
    for (const Case& c : {Case{20, 3, 60, 3}, Case{40, 3, 40, 1}, Case{30, 4, 60, 2}, Case{70, 2, 70, 1}}) {
        std::vector<model::Note> notes;
        for (int k = 0; k < c.notes; ++k) notes.push_back({k * 0.2, 0.15, 60.0 + k % 12, 1, c.r});
        const model::PatternPtr p = patternWith(1, 16, model::kForward, notes);
        PassFit fit;
        const model::PatternPtr q = renderPatternPass(*p, 0, nullptr, nullptr, &fit);
        EXPECT_EQ(q->part.notes.size(), c.expected) << c.notes << " in " << c.r;
        // The first piece is measured, so the shortening applies unless the note stayed whole:
        // with two pieces, 0.15 / 2 * 0.85 = 0.06375, rounded to 0.064.
        EXPECT_DOUBLE_EQ(q->part.notes[0]->l, c.pieces == 1 ? 0.15 : roundThousandths(0.15 / c.pieces * 0.85));
        EXPECT_EQ(fit.asked, c.r);
        EXPECT_EQ(fit.given, c.pieces);
        EXPECT_EQ(renderPatternPass(*p, 0, nullptr, nullptr)->part.notes.size(), c.notes * c.r);
    }
}

// A repeat count no button sets (a file's) renders at once: FORM's pass
// cuts it down to 64 pieces, the idea generator's stops at the safety bound.
TEST(PatternPass, AHugeRepeatCountRendersAtOnceWithinTheBounds) {
    const model::PatternPtr p = patternWith(1, 16, model::kForward, {{0, 1, 60, 1, 1e9}});
    PassFit fit;
    EXPECT_EQ(renderPatternPass(*p, 0, nullptr, nullptr, &fit)->part.notes.size(), 64u);
    EXPECT_EQ(fit.given, 64);
    // Lowering the repeat count is recorded in given; leftOut stays 0, as those pieces do not
    // count as dropped notes.
    EXPECT_EQ(fit.leftOut, 0);
    EXPECT_EQ(renderPatternPass(*p, 0, nullptr, nullptr)->part.notes.size(), model::kPatternNoteLimit);
}

TEST(PatternPass, ProbabilityGate) {
    model::PatternPtr p = patternWith(1, 16, model::kForward, {{0, 1, 60}, {3, 1, 62}, {8, 1, 64}});
    PassCursor always;
    EXPECT_EQ(renderPatternPass(*p, 0, &always, nullptr)->part.notes.size(), 3u);
    EXPECT_TRUE(always.plays.empty());  // probability 100 asks nothing

    // The middle field overrides the probability with 0, so each of the three notes has to be
    // asked about and is refused; the cursor keeps a record of those questions.
    const PassOverrides never{std::nullopt, 0.0, std::nullopt};
    PassCursor gated;
    EXPECT_TRUE(renderPatternPass(*p, 0, &gated, &never)->part.notes.empty());
    EXPECT_EQ(gated.plays.size(), 3u);
}

TEST(PatternPass, SharedCursorContinuesPingPongPasses) {
    std::vector<model::Note> notes;
    for (double s = 0; s < 8; ++s) notes.push_back({s, 1, 60 + s});
    const model::PatternPtr p = patternWith(1, 8, model::kPingPong, notes);
    // The turning step is not played twice: the first pass covers eight steps, the later ones
    // start one step in from the end just reached and cover seven, which is also the length
    // expected of them.
    const std::vector<std::vector<double>> passes = {
        {60, 61, 62, 63, 64, 65, 66, 67}, {66, 65, 64, 63, 62, 61, 60}, {61, 62, 63, 64, 65, 66, 67}, {66, 65, 64, 63, 62, 61, 60}};
    // The passes must be rendered in order with the same cursor, since it carries the direction
    // and place from one to the next. The second cursor goes through the same calls and must give
    // the same result, so the progress is not kept in the pattern.
    PassCursor cursor;
    PassCursor again;
    for (int i = 0; i < 4; ++i) {
        const model::PatternPtr q = renderPatternPass(*p, i, &cursor, nullptr);
        std::vector<double> pitches;
        for (const model::NotePtr& n : q->part.notes) pitches.push_back(n->p);
        EXPECT_EQ(pitches, passes[i]) << "pass " << i;
        EXPECT_EQ(q->length, static_cast<double>(passes[i].size()));
        const model::PatternPtr repeat = renderPatternPass(*p, i, &again, nullptr);
        EXPECT_EQ(startsAndPitches(*repeat), startsAndPitches(*q));
    }
}

TEST(PatternPass, AutomationFollowsTheVisitedSteps) {
    model::PatternPtr p = patternWith(4, 4, model::kReverse, {});
    model::AutomationPoints& lane = p->automationLane("knobModWheel");
    // Lanes are indexed from 0 and the pass runs backwards from step 4, so index 3 comes out first
    // and index 2 second.
    lane[2] = {0.3, true};  // step 3
    lane[3] = {0.4, true};  // step 4
    const model::PatternPtr q = renderPatternPass(*p, 0, nullptr, nullptr);
    ASSERT_EQ(q->automation.size(), 1u);
    const model::AutomationPoints& out = q->automation[0].points;
    EXPECT_EQ(out[0].value, 0.4);  // the pass visits 4, 3, 2, 1
    EXPECT_EQ(out[1].value, 0.3);
    EXPECT_TRUE(out[0].set && out[1].set && !out[2].set && !out[3].set);
    EXPECT_TRUE(q->part.notes.empty());
    EXPECT_EQ(q->length, 4);

    // Switching automation off keeps the lanes out of the result, although the rendered pattern
    // has its own switch on.
    p->hasAutomation = false;
    const model::PatternPtr bare = renderPatternPass(*p, 0, nullptr, nullptr);
    EXPECT_TRUE(bare->automation.empty());
    EXPECT_TRUE(bare->hasAutomation);
}

}  // namespace
}  // namespace lr8::chaos
