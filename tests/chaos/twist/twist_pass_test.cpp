/*
 * Checks the steps around a twist: loopLine cuts the looped notes out of a pattern and counts them
 * from the loop start, makeTwistRequest turns slot settings and a heard context into a request,
 * and twistInLoop runs that request on the window and puts the result back among the untouched
 * notes. The note helpers that carry divisions over, compare note lists and strip flags are
 * checked on their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chaos/twist/twist_pass.h"

namespace lr8::chaos {
namespace {

// The start counts from 1 while note steps count from 0: window(5, 8) covers steps 4 to 11.
model::Pattern window(double start, double length) {
    model::Pattern p;
    p.start = start;
    p.length = length;
    return p;
}

TEST(TwistPass, LoopLineWrapsRelativeStarts) {
    struct Case {
        const char* what;
        double start, length, noteStart;
        bool inLine;
        double relative;
    };
    // The relative start is the note's step minus the loop's first step, modulo 16, and the note
    // is kept when that is below the length. Step 3 in a loop from step 4 gives -1, so 15: outside
    // a length of 8, inside one of 16.
    const Case cases[] = {
        {"step 3 before a loop at step 4 lies 15 ahead", 5, 8, 3, false, 0},
        {"the same note with a full loop", 5, 16, 3, true, 15},
        {"step 14 in a loop from 13", 14, 4, 14, true, 1},
        {"a length of 0 counts as 16", 1, 0, 15, true, 15},
    };
    for (const Case& c : cases) {
        const std::vector<LineNote> line = loopLine({{c.noteStart, 1, 60, 1}}, window(c.start, c.length));
        ASSERT_EQ(line.size(), c.inLine ? 1u : 0u) << c.what;
        if (c.inLine) {
            EXPECT_EQ(line[0].start, c.relative) << c.what;
        }
    }
}

TEST(TwistPass, OnlyTheLoopWindowIsTwistedAndWrapsBack) {
    // A busy line on steps 0..11 in a window of 12, and four notes after it.
    std::vector<model::Note> notes;
    const double pitches[] = {60, 64, 67, 72, 71, 67, 64, 62, 60, 65, 69, 72};
    for (int s = 0; s < 12; ++s) notes.push_back({double(s), 1, pitches[s], 0.8});
    // Pitches 52 to 55 at velocity 0.5 set these notes apart from the window's notes at 0.8, so
    // the search below can recognise each one unchanged.
    for (int s = 12; s < 16; ++s) notes.push_back({double(s), 1, 40.0 + s, 0.5});
    model::ChaosSettings settings;
    settings.groups = {true, true, true};
    settings.amount = 100;
    const TwistRequest request = makeTwistRequest(settings, 77, {}, std::nullopt);
    const LoopTwist twist = twistInLoop(notes, window(1, 12), request);
    ASSERT_TRUE(twist.result.changed);
    for (int s = 12; s < 16; ++s) {
        const auto kept = std::find_if(twist.notes.begin(), twist.notes.end(), [s](const model::Note& n) {
            return n.s == s && n.p == 40.0 + s && n.v == 0.5;
        });
        EXPECT_NE(kept, twist.notes.end()) << "step " << s;
    }
    // They follow the twisted window notes, once each.
    ASSERT_GE(twist.notes.size(), 4u);
    // The search above finds a kept note even if it was added twice; the total rules such
    // duplicates out.
    EXPECT_EQ(twist.notes.size(), twist.result.notes.size() + 4);

    // A twisted note at relative start 6 in a loop from step 13 goes back to step 3.
    const LoopTwist wrapped = twistInLoop(notes, window(14, 16), request);
    ASSERT_TRUE(wrapped.result.changed);
    // Index k may be used for both lists because the twisted notes come first in twist.notes, in
    // the order of the result.
    for (std::size_t k = 0; k < wrapped.result.notes.size(); ++k) {
        EXPECT_EQ(wrapped.notes[k].s, std::fmod(13 + wrapped.result.notes[k].start, 16));
    }
}

TEST(TwistPass, RequestDropsWhatASlotDoesNotListenTo) {
    Context heard;
    heard.others.push_back({0, 1, 48, 1.2, true});
    heard.kickSteps = {0, 8};
    heard.role = "LEAD";
    heard.scale = {0, 2, 4, 5, 7, 9, 11};
    heard.scaleEstimated = true;
    model::ChaosSettings settings;
    settings.listen = false;
    const TwistRequest deaf = makeTwistRequest(settings, 1, {}, heard);
    // With listen off the other notes, the kicks and the shared scale are dropped. Only ownScale
    // could still fill a context, and it is empty here. The role is a field of the request itself,
    // so it survives.
    EXPECT_FALSE(deaf.context);  // no own scale estimate: nothing left to hear
    EXPECT_EQ(deaf.role, "LEAD");
    // Differs from heard.scale in 3, 8 and 10, so the check below can tell which of the two scales
    // was passed on.
    heard.ownScale = {0, 2, 3, 5, 7, 8, 10};
    const TwistRequest own = makeTwistRequest(settings, 1, {}, heard);
    ASSERT_TRUE(own.context);
    EXPECT_EQ(own.context->scale, heard.ownScale);
    EXPECT_TRUE(own.context->others.empty() && own.context->kickSteps.empty());
    settings.listen = true;
    settings.amount = 35;
    const TwistRequest listening = makeTwistRequest(settings, 1, {}, heard);
    ASSERT_TRUE(listening.context);
    EXPECT_EQ(listening.context->others.size(), 1u);
    EXPECT_DOUBLE_EQ(listening.amount, 0.35);
}

TEST(TwistPass, DivisionsCarryFromTheOldNoteUnderTheStart) {
    // The last field is r, the division: only the first old note has one, and it spans steps 0 to
    // 2. The fresh note at 13 is 5 steps from the note at 8. Counted round the 16 steps it would
    // be only 3 from the divided note at 0, so the expected 0 shows that distance does not wrap.
    const std::vector<model::Note> old = {{0, 2, 60, 1, 3}, {4, 1, 62}, {8, 1, 64}};
    std::vector<model::Note> fresh = {{0, 1, 61}, {1, 1, 61}, {6, 1, 61}, {13, 1, 61}};
    carryDivisions(fresh, old);
    EXPECT_EQ(fresh[0].r, 3);  // same start
    EXPECT_EQ(fresh[1].r, 3);  // inside the divided note
    EXPECT_EQ(fresh[2].r, 0);  // between two undivided notes
    EXPECT_EQ(fresh[3].r, 0);  // nearest: the note at 8
}

TEST(TwistPass, SameNotesIgnoresOrderButNotValues) {
    const std::vector<model::Note> a = {{0, 1, 60}, {4, 1, 62}};
    EXPECT_TRUE(sameNotes(a, {{4, 1, 62}, {0, 1, 60}}));
    EXPECT_FALSE(sameNotes(a, {{4, 1, 62}, {0, 1, 61}}));
    model::Note flagged{0, 1, 60};
    flagged._fresh = true;
    flagged.rec = true;
    const std::vector<model::Note> plain = plainNoteCopy({flagged});
    EXPECT_FALSE(plain[0]._fresh || plain[0].rec);
}

}  // namespace
}  // namespace lr8::chaos
