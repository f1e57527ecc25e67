#include "generator/idea_roles.h"

#include <gtest/gtest.h>

#include "generator/parts/drum_bar.h"
#include "support/idea_builder.h"

namespace lr8::app {
namespace {

TEST(CompleteIdea, BarCountCountsSilentPositionsBeforeTheLastFilledOne) {
    IdeaSnapshot notesOnly = test::rawIdea();
    notesOnly.parts[1].bars[2] = {test::ideaNote(0, 1, 60)};
    completeIdea(notesOnly);
    EXPECT_EQ(notesOnly.barCount, 3);
    EXPECT_TRUE(notesOnly.parts[1].bars[0].empty());

    IdeaSnapshot drumsOnly = test::rawIdea();
    setDrumHit(drumsOnly.drums[4], "HC", 3, 1);
    completeIdea(drumsOnly);
    EXPECT_EQ(drumsOnly.barCount, 5);
    EXPECT_TRUE(drumsOnly.roles.at("perc").hasMaterial);
    EXPECT_EQ(drumsOnly.roles.at("perc").firstBar, 5);
    EXPECT_FALSE(drumsOnly.roles.at("drums").hasMaterial);
    for (const char* role : {"bass", "chords", "melody", "pad"}) EXPECT_FALSE(drumsOnly.roles.at(role).hasMaterial);

    IdeaSnapshot nothing = test::rawIdea();
    completeIdea(nothing);
    EXPECT_EQ(nothing.barCount, 0);
    EXPECT_EQ(nothing.roles.size(), 6u);
}

TEST(CompleteIdea, BarLengthsFromSlotOnesPatterns) {
    IdeaSnapshot idea = test::rawIdea();
    const double lengths[] = {0, 24, NAN, 12, 0.5};
    for (int j = 0; j < 5; ++j) idea.parts[0].played[j]->length = lengths[j];
    idea.parts[1].played[5]->length = 4;  // other slots do not count
    completeIdea(idea);
    const double expected[] = {16, 16, 16, 12, 1, 16};
    for (int j = 0; j < 6; ++j) EXPECT_EQ(idea.barLengths[j], expected[j]) << j;
}

TEST(CompleteIdea, RolesFromNamesSlotListsAndMaterialRanges) {
    IdeaSnapshot idea = test::rawIdea({"BASS", "BASS", "LEAD", "KEYS"});
    idea.parts[0].bars[1] = {test::ideaNote(0, 1, 36)};
    idea.parts[1].bars[3] = {test::ideaNote(0, 1, 38)};
    idea.parts[2].bars[0] = {test::ideaNote(0, 1, 72)};
    completeIdea(idea);
    EXPECT_EQ(idea.parts[3].roleWord, "chords");
    const RoleInfo& bass = idea.roles.at("bass");
    EXPECT_EQ(bass.slots, (std::vector<int>{0, 1}));
    EXPECT_EQ(bass.slot, 0);
    EXPECT_TRUE(bass.hasMaterial);
    EXPECT_EQ(bass.firstBar, 2);
    EXPECT_EQ(bass.lastBar, 4);
    // The KEYS slot has no notes: chords has a slot but no list and no material.
    const RoleInfo& chords = idea.roles.at("chords");
    EXPECT_TRUE(chords.slots.empty());
    EXPECT_EQ(chords.slot, 3);
    EXPECT_FALSE(chords.hasMaterial);
    // Every slot has a role: pad finds none to borrow.
    EXPECT_EQ(idea.roles.at("pad").slot, -1);
    EXPECT_EQ(idea.roles.at("drums").slot, 0);
    EXPECT_EQ(idea.roles.at("perc").slot, 0);
}

TEST(CompleteIdea, ARoleWithoutASlotBorrowsTheFirstSilentUnusedOne) {
    // Slot 3 is unnamed and silent, slot 4 is unnamed but plays: pad takes slot 3
    // (chords and melody came first and have their own slots).
    IdeaSnapshot idea = test::rawIdea({"BASS", "CHORDS", "", ""});
    idea.parts[3].bars[0] = {test::ideaNote(0, 1, 72), test::ideaNote(2, 1, 74)};
    completeIdea(idea);
    EXPECT_EQ(idea.parts[2].roleWord, "");
    EXPECT_EQ(idea.parts[3].roleWord, "melody");
    EXPECT_EQ(idea.roles.at("melody").slot, 3);
    EXPECT_EQ(idea.roles.at("pad").slot, 2);
    EXPECT_FALSE(idea.roles.at("pad").hasMaterial);

    // Two silent unnamed slots: chords, melody, pad, bass take them in that order.
    IdeaSnapshot open = test::rawIdea({"BASS", "", "", "LEAD"});
    completeIdea(open);
    EXPECT_EQ(open.roles.at("chords").slot, 1);
    EXPECT_EQ(open.roles.at("pad").slot, 2);
    EXPECT_EQ(open.roles.at("melody").slot, 3);
}

}  // namespace
}  // namespace lr8::app
