#include "model/note_room.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace lr8::model {
namespace {

// A note-mode pattern of `count` distinct notes: start k % 16, pitch 20 + k / 16.
Pattern patternOf(std::size_t count) {
    Pattern p;
    p.part.usesNotes = true;
    for (std::size_t k = 0; k < count; ++k) {
        p.part.notes.push_back(std::make_shared<Note>(
            Note{static_cast<double>(k % 16), 1, 20.0 + static_cast<double>(k / 16), 1}));
    }
    return p;
}

// The safety bound at its edge: the 1024th note goes in, the 1025th only in
// place of one at the same start and pitch, or as one already there.
TEST(NoteRoom, TheSafetyBoundAtItsEdge) {
    const Pattern oneShort = patternOf(kPatternNoteLimit - 1);
    const Pattern full = patternOf(kPatternNoteLimit);
    const auto fresh = std::make_shared<Note>(Note{0.5, 1, 100, 1});
    const auto sameAsFirst = std::make_shared<Note>(Note{0, 1, 20, 1});
    EXPECT_FALSE(isPatternFull(oneShort));
    EXPECT_TRUE(hasRoomFor(oneShort, fresh));
    EXPECT_TRUE(isPatternFull(full));
    EXPECT_FALSE(hasRoomFor(full, fresh));
    EXPECT_TRUE(hasRoomFor(full, sameAsFirst)) << "it takes the place of a note";
    EXPECT_TRUE(hasRoomFor(full, full.part.notes[5])) << "it is there already";

    Pattern grid = patternOf(kPatternNoteLimit);
    grid.part.usesNotes = false;  // its grid plays; the list goes when a note goes in
    EXPECT_FALSE(isPatternFull(grid));
    EXPECT_TRUE(hasRoomFor(grid, fresh));
}

TEST(NoteRoom, NotesPastTheBoundAreDroppedFromTheEndAndCounted) {
    struct Case {
        std::size_t count;
        std::size_t dropped;
        const char* said;
    };
    const Case cases[] = {
        {0, 0, nullptr},
        {1024, 0, nullptr},
        {1025, 1, "1 note past 1024, the most a pattern takes, left out"},
        {1100, 76, "76 notes past 1024, the most a pattern takes, left out"},
    };
    for (const Case& c : cases) {
        Pattern p = patternOf(c.count);
        const NotePtr first = p.part.notes.empty() ? nullptr : p.part.notes.front();
        EXPECT_EQ(dropNotesPastLimit(p.part.notes), c.dropped) << c.count;
        EXPECT_EQ(p.part.notes.size(), std::min(c.count, kPatternNoteLimit));
        if (first) {
            EXPECT_EQ(p.part.notes.front(), first) << "the earliest stay";
        }
        if (c.said) {
            EXPECT_EQ(notesLeftOutText(c.dropped), c.said);
        }
    }
}

// A transformation never grows a pattern beyond 64 notes, and may leave one
// that holds more as full as it found it.
TEST(NoteRoom, TransformationsGrowNoPatternPast64) {
    struct Case {
        std::size_t before;
        std::size_t after;
        bool fits;
    };
    const Case cases[] = {{32, 64, true}, {32, 65, false}, {64, 64, true}, {100, 100, true},
                          {100, 90, true}, {100, 101, false}, {0, 64, true}};
    for (const Case& c : cases) EXPECT_EQ(transformFits(c.before, c.after), c.fits) << c.before << " -> " << c.after;
}

}  // namespace
}  // namespace lr8::model
