/*
 * Checks that partRole goes by the part's name when it is a known one and otherwise by the notes:
 * shared onsets, pitch and length. Each row builds a part with its notes in bar 0 and compares the
 * role word that comes back.
 */
#include "generator/part_role.h"

#include <gtest/gtest.h>

#include "support/idea_builder.h"

namespace lr8::app {
namespace {

IdeaPart partNamed(const std::string& name, const std::vector<IdeaNote>& notesInBar0) {
    IdeaPart part;
    part.roleName = name;
    part.bars[0] = notesInBar0;
    return part;
}

TEST(PartRole, SlotNamesDecideWhateverPlays) {
    const std::pair<const char*, const char*> cases[] = {{"BASS", "bass"}, {"chords", "chords"}, {"Keys", "chords"},
                                                          {"LEAD", "melody"}, {"PAD", "pad"}};
    // The parts hold no notes, so the role can come from the name alone, in upper, lower or mixed
    // case.
    for (const auto& [name, role] : cases) EXPECT_EQ(partRole(partNamed(name, {})), role) << name;
}

TEST(PartRole, UnnamedPartsByTheirNotes) {
    IdeaNotes stacked;
    for (double start : {0.0, 4.0, 8.0, 12.0}) {
        for (double pitch : {60.0, 64.0, 67.0}) stacked.push_back(test::ideaNote(start, 2, pitch));
    }
    IdeaNotes lowLine;
    for (double start : {0.0, 2.0, 4.0, 6.0}) lowLine.push_back(test::ideaNote(start, 1, 40));
    const IdeaNotes longHigh = {test::ideaNote(0, 8, 60), test::ideaNote(8, 4, 62)};
    // Like longHigh this has one note per onset, but the mean length is 2.45 steps instead of 6,
    // and the pitches lie higher.
    const IdeaNotes shortHigh = {test::ideaNote(0, 1, 72), test::ideaNote(1, 3.9, 74)};
    // One shared onset out of four is below 0.3; 1.004 and 1.0 share an onset.
    const IdeaNotes fewShared = {test::ideaNote(0, 1, 72), test::ideaNote(1, 1, 74), test::ideaNote(1.004, 1, 76),
                                 test::ideaNote(2, 1, 76), test::ideaNote(3, 1, 76)};
    // 0 and 0.004 count as one onset, so one of two onsets is shared, 0.5, and the part reads as
    // chords.
    const IdeaNotes nearlyShared = {test::ideaNote(0, 1, 72), test::ideaNote(0.004, 1, 74),
                                    test::ideaNote(2, 1, 76)};
    struct Case {
        IdeaNotes notes;
        const char* role;
    };
    const Case cases[] = {{stacked, "chords"},   {lowLine, "bass"},    {longHigh, "pad"},  {shortHigh, "melody"},
                          {fewShared, "melody"}, {nearlyShared, "chords"}, {{}, ""}};
    for (const Case& c : cases) EXPECT_EQ(partRole(partNamed("", c.notes)), c.role) << c.role;
    // Notes in any of the sixteen bars count.
    IdeaPart late;
    late.bars[15] = lowLine;
    EXPECT_EQ(partRole(late), "bass");
}

}  // namespace
}  // namespace lr8::app
