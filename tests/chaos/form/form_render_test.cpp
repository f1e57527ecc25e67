/*
 * Checks the helpers around rendering a form: the pattern fingerprint, the ranges that segments
 * cover, whether a pattern counts as transformed or worked on, and what a re-rendered playback
 * takes over from its predecessor. The patterns are built in memory by withNotes. The last two
 * subjects are linked: after settings are carried over, the new notes must serve as the reference,
 * or a fresh pattern would at once count as transformed.
 */
#include <gtest/gtest.h>

#include "chaos/form/form_render.h"
#include "model/note_edits.h"

namespace lr8::chaos {
namespace {

model::FormSegment playback(int at) {
    model::FormSegment s;
    s.at = at;
    s.kind = "playback";
    return s;
}

// The kind is left at its default; emplace creates a variation block with default settings, which
// is enough to make the segment a varied one.
model::FormSegment variedPlain(int at) {
    model::FormSegment s;
    s.at = at;
    s.vary.emplace();
    return s;
}

// Every note gets its own shared object, so a test can change a note in one pattern without
// touching another.
model::PatternPtr withNotes(std::vector<model::Note> notes) {
    model::PatternPtr p = model::makePattern(0);
    p->part.usesNotes = true;
    for (const model::Note& n : notes) p->part.notes.push_back(std::make_shared<model::Note>(n));
    return p;
}

TEST(FormRender, FingerprintIsSixteenHexDigitsOfTheText) {
    model::PatternPtr a = model::makePattern(2);
    model::PatternPtr b = model::makePattern(2);
    a->part.usesNotes = b->part.usesNotes = true;
    a->part.notes.push_back(std::make_shared<model::Note>(model::Note{1, 1, 60}));
    b->part.notes.push_back(std::make_shared<model::Note>(model::Note{1, 1, 60}));
    const std::string print = patternFingerprint(*a);
    ASSERT_EQ(print.size(), 16u);
    EXPECT_EQ(print.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(patternFingerprint(*b), print);
    // The two patterns were equal until here, so changing a single note value must be enough to
    // change the print.
    b->part.notes[0]->p = 61;
    EXPECT_NE(patternFingerprint(*b), print);
}

TEST(FormRender, RangesRunToTheNextSegment) {
    const std::vector<model::FormSegment> form = {playback(5), variedPlain(9)};
    const std::vector<FormRange> ranges = formRanges(form);
    // Segments count from 1, ranges from 0 with an exclusive end: a segment at 5 followed by one
    // at 9 covers 4 up to 8, and the last one runs to 16.
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].from, 4);
    EXPECT_EQ(ranges[0].to, 8);
    EXPECT_EQ(ranges[1].from, 8);
    EXPECT_EQ(ranges[1].to, 16);
}

TEST(FormRender, TransformedMeansChangedAgainstTheReference) {
    struct Case {
        const char* what;
        std::function<void(model::Pattern&)> change;
        bool transformed;
        bool worked;
    };
    // Transformed needs a live twist, twist undo steps or notes that differ from a reference;
    // worked is wider. A stored original with identical notes separates them: not transformed, yet
    // worked on.
    const Case cases[] = {
        {"untouched", [](model::Pattern&) {}, false, false},
        {"a live twist", [](model::Pattern& p) { p.chaos.emplace().live = true; }, true, true},
        {"twist undo steps", [](model::Pattern& p) { p.chaos.emplace().undo.push_back({}); }, true, true},
        {"moved against the stored original",
         [](model::Pattern& p) {
             p.xf().orig = model::snapshotNotes(p);
             p.part.notes[0]->s = 3;
         },
         true, true},
        {"a stored original, same notes", [](model::Pattern& p) { p.xf().orig = model::snapshotNotes(p); }, false, true},
        {"changed against the oldest undo entry",
         [](model::Pattern& p) {
             // The snapshot is pushed before the note is changed, so the undo entry holds the old
             // value that the comparison needs.
             double counter = 0;
             p.pushUndo(model::snapshotNotes(p), counter);
             p.part.notes[0]->v = 0.2;
         },
         true, true},
    };
    for (const Case& c : cases) {
        model::PatternPtr p = withNotes({{0, 1, 60, 1}, {4, 1, 62, 1}});
        c.change(*p);
        EXPECT_EQ(isPatternTransformed(p.get()), c.transformed) << c.what;
        EXPECT_EQ(isPatternWorked(p.get()), c.worked) << c.what;
    }
    // A null pattern is accepted and counts as untransformed.
    EXPECT_FALSE(isPatternTransformed(nullptr));
    model::PatternPtr empty = model::makePattern(0);
    empty->chaos.emplace().live = true;
    EXPECT_FALSE(isPatternTransformed(empty.get()));  // no notes
}

TEST(FormRender, PlaybackSettingsCarryOverAndTheFreshNotesStayTheReference) {
    model::PatternPtr previous = withNotes({{0, 1, 60, 1, 3}, {4, 1, 62, 1, 3}});
    previous->xf().density = 50;
    previous->direction = 0;
    // These notes set no r of their own, so the 3 found on them below can only come from the
    // previous pattern.
    model::PatternPtr fresh = withNotes({{0, 1, 64}, {2, 1, 65}});
    carryPlaybackSettings(*previous, *fresh);
    ASSERT_TRUE(fresh->xfBlock);
    EXPECT_EQ(fresh->xfBlock->density, 50);
    EXPECT_EQ(fresh->direction, 0);
    for (const model::NotePtr& n : fresh->part.notes) EXPECT_EQ(n->r, 3);
    ASSERT_TRUE(fresh->xfBlock->orig);
    // The stored original must describe the fresh notes, not the previous ones; otherwise the new
    // pitches and starts would read as a transformation.
    EXPECT_EQ(fresh->xfBlock->orig->notes.size(), 2u);
    EXPECT_FALSE(isPatternTransformed(fresh.get()));

    model::PatternPtr plain = withNotes({{0, 1, 64}});
    // With a default pattern as predecessor no settings block may be created on the target.
    carryPlaybackSettings(*model::makePattern(0), *plain);  // nothing to carry
    EXPECT_FALSE(plain->xfBlock);
}

}  // namespace
}  // namespace lr8::chaos
