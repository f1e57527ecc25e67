/*
 * Drives the cauldron of the LEAD slot through the app's own calls and checks what they leave in
 * the pot, the message, the stir seed and the notes of CAPTURED P1. A fixture writes a line on
 * ORIGINAL P1 and opens the cauldron; ingredients then cook into a pending dish as they are added.
 * KEEP commits that dish, while emptying goes back to the committed notes. Tests that compare
 * dishes keep the starting notes, the pot and the seed alike.
 */
#include <gtest/gtest.h>

#include <string>

#include "chaos/twist/cauldron.h"
#include "chaos/twist/twist_pass.h"
#include "model/note_edits.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::kLead;
// The values are the indices addIngredient takes, so they must match the program's own order: 2 is
// reported as "C Moonwater" and 0 as "A Honey".
enum Ingredient { kHoney = 0, kChili = 1, kMoonwater = 2, kPepper = 3, kThunder = 5, kDust = 13 };

// The size check has to come first: sizes are unsigned, so a tail longer than the text would wrap
// the subtraction and make compare throw.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The LEAD slot with `count` notes of a diatonic line on ORIGINAL P1, the
// cauldron open on CAPTURED.
struct Cauldron : test::HeadlessLyrane {
    explicit Cauldron(int count = 12) {
        app->setActiveSlot(kLead);
        model::Pattern& p = *app->slots[kLead].original[0];
        p.part.usesNotes = true;
        const double scale[] = {60, 62, 64, 65, 67, 69, 71, 72, 74, 71, 67, 64};
        // Up to 16 notes sit one step apart; more are squeezed into the same 16 steps, so 40 notes
        // are 0.4 apart and the last starts at 15.6.
        const double spacing = 16.0 / std::max(count, 16);
        for (int k = 0; k < count; ++k) {
            p.part.notes.push_back(std::make_shared<model::Note>(model::Note{k * spacing, spacing, scale[k % 12], 0.8}));
        }
        app->toggleCauldron();
    }
    model::Pattern& captured() { return *app->slots[kLead].sets->captured[0]; }
    std::vector<model::Note> notes() { return model::noteValues(captured().part.notes); }
};

// The note counts are chosen so that the result would pass 64: 40 cut in two make 80, 33 with one
// echo each make 66, and 30 cut in three make 90, whereas 30 cut in two fit with 60.
TEST(Cauldron, CutsAndEchoesThatPassSixtyFourNotesAreScaledOrSkipped) {
    struct Case {
        int notes;
        int ingredient;
        std::string tail;
    };
    const Case cases[] = {
        {40, kChili, "  (Chili: too many notes to cut (64 at most).)"},
        {30, kDust, "  (Dust: cut in 2, not 3 (64 notes at most).)"},
        {33, kThunder, "  (Thunder: too many notes for an echo (64 at most).)"},
    };
    for (const Case& c : cases) {
        Cauldron t(c.notes);
        t.app->addIngredient(c.ingredient);
        EXPECT_TRUE(endsWith(t.app->cauldronMessage, c.tail)) << t.app->cauldronMessage;
        EXPECT_LE(t.notes().size(), 64u) << c.ingredient;
    }
    // Dust on 30 notes cuts every note in two before its riff.
    Cauldron dust(30);
    // The seed is set before the ingredient goes in, because adding cooks straight away with the
    // seed of that moment.
    dust.app->cauldronStirSeed = 5;
    dust.app->addIngredient(kDust);
    EXPECT_GE(dust.notes().size(), 31u);
}

TEST(Cauldron, TheReportNamesEachIngredientAndTheDishIsPending) {
    Cauldron t;
    t.app->addIngredient(kMoonwater);
    const model::ChaosState& state = *t.captured().chaos;
    ASSERT_TRUE(state.live);
    ASSERT_TRUE(state.res);
    EXPECT_EQ(state.res->desc, "C Moonwater");
    EXPECT_EQ(t.app->cauldronMessage.rfind("Moonwater: ", 0), 0u) << t.app->cauldronMessage;
    EXPECT_EQ(t.app->slots[kLead].sets->src, "cap");
    t.app->addIngredient(kHoney);
    EXPECT_EQ(t.captured().chaos->res->desc, "C Moonwater + A Honey");
    EXPECT_NE(t.app->cauldronMessage.find("  Honey: "), std::string::npos) << t.app->cauldronMessage;
}

TEST(Cauldron, StirAlwaysDrawsANewSeedAndTheSameSeedCooksTheSameDish) {
    Cauldron t;
    t.app->addIngredient(kPepper);
    t.app->addIngredient(kChili);
    const std::vector<model::Note> first = t.notes();
    for (int k = 0; k < 5; ++k) {
        const double seed = t.app->cauldronStirSeed;
        t.app->stirCauldron();
        EXPECT_NE(t.app->cauldronStirSeed, seed);
    }
    const std::vector<model::Note> stirred = t.notes();
    // Recooking with the same seed from a fresh pot gives the same dish.
    t.app->emptyCauldron();
    // Emptying leaves the stir seed alone, so this cooks with the last seed drawn above and must
    // match the stirred dish.
    t.app->addIngredient(kPepper);
    t.app->addIngredient(kChili);
    EXPECT_TRUE(chaos::sameNotes(t.notes(), stirred));

    Cauldron other;
    other.app->addIngredient(kPepper);
    other.app->addIngredient(kChili);
    EXPECT_TRUE(chaos::sameNotes(other.notes(), first));

    Cauldron empty;
    empty.app->stirCauldron();
    EXPECT_EQ(empty.app->cauldronMessage, "Nothing to stir yet -- throw an ingredient in.");
    // A refused stir draws nothing: the seed is still the starting 1.
    EXPECT_EQ(empty.app->cauldronStirSeed, 1);
}

TEST(Cauldron, PotLimitsAndPositions) {
    Cauldron t;
    for (int k = 0; k < 5; ++k) t.app->addIngredient(kMoonwater);
    ASSERT_EQ(t.app->cauldron.size(), 5u);
    const std::vector<model::Note> dish = t.notes();
    t.app->addIngredient(kHoney);
    EXPECT_EQ(t.app->cauldron.size(), 5u);
    EXPECT_EQ(t.app->cauldronMessage, "The cauldron is full (5) -- take one out, or KEEP what is cooked.");
    EXPECT_TRUE(chaos::sameNotes(t.notes(), dish));

    Cauldron r;
    r.app->addIngredient(kHoney);
    r.app->addIngredient(kChili);
    r.app->addIngredient(kHoney);
    // Three ingredients take positions 0 to 2, so 3 is the first position past the end. Bad
    // positions and bad ingredient indices are ignored.
    for (int bad : {-1, 3}) r.app->removeIngredient(bad);
    for (int bad : {-1, 16}) r.app->addIngredient(bad);
    EXPECT_EQ(r.app->cauldron, (std::vector<int>{kHoney, kChili, kHoney}));
    // Removal goes by position, not by kind: the second Honey leaves and the first stays.
    r.app->removeIngredient(2);
    EXPECT_EQ(r.app->cauldron, (std::vector<int>{kHoney, kChili}));
}

TEST(Cauldron, EmptyKeepAndUndo) {
    Cauldron t;
    const std::vector<model::Note> committed = t.notes();
    // KEEP with nothing pending does nothing, not even the message.
    t.app->keepCauldron();
    EXPECT_TRUE(t.app->cauldronMessage.empty());
    EXPECT_TRUE(t.captured().xfOrDefault().undo.empty());

    t.app->addIngredient(kMoonwater);
    t.app->emptyCauldron();
    EXPECT_TRUE(chaos::sameNotes(t.notes(), committed));
    EXPECT_FALSE(t.captured().chaos->live);
    EXPECT_TRUE(t.app->cauldronMessage.empty());

    t.app->addIngredient(kMoonwater);
    const std::vector<model::Note> dish = t.notes();
    t.app->keepCauldron();
    EXPECT_EQ(t.app->cauldronMessage, "Kept -- the cauldron is empty, the next mix works on this.");
    EXPECT_TRUE(t.app->cauldron.empty());
    EXPECT_TRUE(chaos::sameNotes(t.captured().chaos->committed, dish));
    // Exactly one step: neither the KEEP without a dish nor the emptied dish left one.
    EXPECT_EQ(t.captured().xfOrDefault().undo.size(), 1u);

    t.app->addIngredient(kChili);
    t.app->undoCauldron();
    EXPECT_TRUE(t.app->cauldron.empty());
    EXPECT_TRUE(t.app->cauldronMessage.empty());
}

TEST(Cauldron, SyncForgetsThePotWhenTheDishIsGone) {
    Cauldron t;
    t.app->addIngredient(kMoonwater);
    // The dish is still pending, so this sync must keep the pot. Only after the switch to ORIGINAL
    // does the same call forget it.
    t.app->syncCauldron();
    EXPECT_EQ(t.app->cauldron.size(), 1u);
    t.app->chooseSet("orig");
    t.app->syncCauldron();
    EXPECT_TRUE(t.app->cauldron.empty());
}

}  // namespace
}  // namespace lr8::app
