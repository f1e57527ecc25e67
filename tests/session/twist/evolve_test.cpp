/*
 * Checks EVOLVE from its controls to what a run writes. With PATTERN on, a run over the LOOP range
 * puts FORM segments and CAPTURED patterns into the active slot's sets; with it off, a run can
 * still develop the drums of the first slot. Where a run would overwrite the user's work, the
 * first press only starts a timer and a second one inside its window confirms. One undo takes a
 * whole run back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "session/twist/curve_shape.h"
#include "support/headless_lyrane.h"
#include "support/one_note.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;

TEST(EvolveControls, SettersRoundToFiveAndClamp) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    struct Case {
        double x, amount;
    };
    // Five is also the floor: 2 rounds to 0 and is then raised to 5. Halves go up, so 12.5 (2.5
    // fives) becomes 15 while 12.4 becomes 10.
    for (const Case c : {Case{2, 5}, Case{102, 100}, Case{12.5, 15}, Case{12.4, 10}, Case{-7, 5}}) {
        app.setEvolveAmount(c.x);
        EXPECT_EQ(app.devAmount, c.amount) << c.x;
    }
    app.setEvolveAmount(std::nan(""));
    EXPECT_TRUE(std::isnan(app.devAmount));
    // Points count from 1 to 16, so both calls are ignored and the curve stays at 50; point 3
    // below lands in index 2.
    app.setEnergyPoint(17, 80);
    app.setEnergyPoint(0, 80);
    for (double point : app.devEnergy) EXPECT_EQ(point, 50);
    app.setEnergyPoint(3, 77);
    app.setGroovePoint(16, 140);
    EXPECT_EQ(app.devEnergy[2], 75);
    EXPECT_EQ(app.devGroove[15], 100);

    app.devSeed = 0;
    app.reseedEvolve();
    EXPECT_GE(app.devSeed, 1);
    EXPECT_LE(app.devSeed, 9999);
    const double seed = app.devSeed;
    app.reseedEvolve();
    EXPECT_NE(app.devSeed, seed);
}

TEST(EvolveControls, CurvePresets) {
    std::array<double, 16> values;
    values.fill(20);
    shapeCurve(values, "arch", 1, 5);
    EXPECT_EQ((std::vector<double>(values.begin(), values.begin() + 6)), (std::vector<double>{50, 85, 100, 85, 50, 20}));
    values.fill(20);
    // Both ends are included and count from 1. Even steps from 50 to 100 over four points would be
    // 66.7 and 83.3, which in fives are 65 and 85; the neighbours on either side keep their 20.
    shapeCurve(values, "rise", 3, 6);
    EXPECT_EQ((std::vector<double>(values.begin() + 1, values.begin() + 7)),
              (std::vector<double>{20, 50, 65, 85, 100, 20}));
    shapeCurve(values, "fall", 3, 6);
    EXPECT_EQ(values[5], 0);
    shapeCurve(values, "flat", 1, 16);
    for (double v : values) EXPECT_EQ(v, 50);
}

TEST(EvolveControls, DrumSignature) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    for (int lane = 0; lane < Lyrane::kDrumLanes; ++lane) {
        for (int p = 2; p <= 3; ++p) app.slots[0].original[static_cast<std::size_t>(p - 1)]->drums[lane] = {};
    }
    EXPECT_EQ(app.drumSignature(2, 3), "");
    app.setDrumStep(2, 0, 0, true);
    app.setDrumStep(2, 0, 8, true);
    app.setDrumVelocity(2, 0, 8, 0.4567);
    // Each step is written as its index, a colon and the velocity in thousandths, so 0.4567
    // becomes 457. A pattern brings eleven bars, empty lanes included, and that is all the empty
    // P3 adds below; a range with no steps at all gives "".
    EXPECT_EQ(app.drumSignature(2, 2), "|0:1000,8:457,||||||||||");
    EXPECT_EQ(app.drumSignature(2, 3).size(), std::string("|0:1000,8:457,||||||||||").size() + 11);
}

// A slot 2 whose CAPTURED P2 holds twisted notes the user worked on.
struct EvolveFixture : ::testing::Test {
    EvolveFixture() {
        app.setActiveSlot(1);
        for (int p = 0; p < 4; ++p) test::giveOneNote(*slot().original[static_cast<std::size_t>(p)], 60 + p);
        app.loopLo = 1;
        app.loopHi = 4;
        app.devSeed = 0;
    }
    Slot& slot() { return app.slots[1]; }
    // h must stay declared before app: members are initialised in the order of declaration, and
    // app refers to what h owns.
    HeadlessLyrane h;
    Lyrane& app = *h.app;
};

TEST_F(EvolveFixture, WritesFormAndCapturedAndOneUndoTakesItBack) {
    app.evolve();
    ASSERT_TRUE(slot().sets.has_value());
    EXPECT_GE(app.devSeed, 1);
    EXPECT_EQ(slot().sets->segments.size(), 3u);
    EXPECT_EQ(slot().sets->src, "cap");
    EXPECT_EQ(app.viewList, &slot().sets->captured);
    EXPECT_FALSE(slot().sets->captured[1]->part.notes.empty());
    EXPECT_EQ(app.evolveConfirmTimer, 0);

    ASSERT_TRUE(app.undoSetsChange());
    EXPECT_TRUE(slot().sets->segments.empty());
    EXPECT_EQ(slot().sets->src, "orig");
    EXPECT_TRUE(slot().sets->captured[1]->part.notes.empty());
    EXPECT_FALSE(app.canUndoSetsChange());
}

TEST_F(EvolveFixture, WorkedCapturedNeedsASecondPressWithin2500Ms) {
    // No run has made the sets yet, so they are created here before CAPTURED P2 can be given
    // notes; the live twist state then marks it as the user's work.
    app.ensureSets(slot());
    model::Pattern& worked = *slot().sets->captured[1];
    test::giveOneNote(worked, 70);
    worked.chaos.emplace();
    worked.chaos->live = true;

    app.evolve();
    EXPECT_TRUE(slot().sets->segments.empty()) << "the first press only asks";
    EXPECT_NE(app.evolveConfirmTimer, 0);
    EXPECT_TRUE(app.evolveConfirmArmed);
    // 2600 ms passes the 2500 ms window, so the next press counts as a first one again. The 1000
    // ms further down stay inside that press's window.
    h.queue.advance(2600);
    EXPECT_EQ(app.evolveConfirmTimer, 0) << "the window closed";
    app.evolve();
    EXPECT_TRUE(slot().sets->segments.empty());
    h.queue.advance(1000);
    app.evolve();
    EXPECT_FALSE(slot().sets->segments.empty()) << "a press inside the window confirms";
    EXPECT_EQ(app.evolveConfirmTimer, 0);
}

TEST_F(EvolveFixture, LoopBoundsOutsideTheIntRangeSaturate) {
    struct Case {
        double lo, hi;
        int firstAt, segments;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {0, 20, 1, 2},      // 1..16: start and developing segment, no closing one
        {3, 1, 3, 2},       // hi below lo: one position, start and closing segment
        {nan, 2, 1, 3},     // NaN counts as the most negative int: first = 1
        {1e300, nan, 1, 2},   // huge lo counts as the most negative int too
    };
    for (const Case& c : cases) {
        // Without sets the slot has no earlier CAPTURED work, so a single press runs and the
        // segments counted belong to this case alone.
        slot().sets.reset();
        app.loopLo = c.lo;
        app.loopHi = c.hi;
        app.evolve();
        ASSERT_TRUE(slot().sets.has_value()) << c.lo << " " << c.hi;
        ASSERT_EQ(static_cast<int>(slot().sets->segments.size()), c.segments) << c.lo << " " << c.hi;
        EXPECT_EQ(slot().sets->segments[0].at, c.firstAt) << c.lo << " " << c.hi;
    }
}

TEST_F(EvolveFixture, PatternSwitchOffDoesNothing) {
    app.setEvolvePattern(false);
    app.evolve();
    EXPECT_FALSE(slot().sets.has_value());
}

}  // namespace
}  // namespace lr8::app

namespace lr8::app {
namespace {

// Slot 1 active, LOOP 1..4, PATTERN off: EVOLVE develops the drums only.
struct DrumEvolveFixture : ::testing::Test {
    DrumEvolveFixture() {
        app.setEvolvePattern(false);
        app.loopLo = 1;
        app.loopHi = 4;
        app.devAmount = 100;
    }
    HeadlessLyrane h;
    Lyrane& app = *h.app;
};

TEST_F(DrumEvolveFixture, DevelopsAgainWithoutAskingUntilAHandEdit) {
    app.evolve();
    const std::string developed = app.drumSignature(2, 4);
    // devSignature keeps the drums after the first LOOP position as the run left them; a later run
    // asks first when the drums no longer match it.
    EXPECT_EQ(app.devSignature, developed);
    EXPECT_GE(app.devSeed, 1);
    app.evolve();
    EXPECT_EQ(app.evolveConfirmTimer, 0) << "the drums are as the last run left them";
    EXPECT_EQ(app.drumSignature(2, 4), developed) << "same seed, same drums";

    // Flipping the step instead of setting it makes this an edit whatever the run wrote there.
    app.setDrumStep(3, 4, 13, !app.drumStep(3, 4, 13).on);
    const std::string edited = app.drumSignature(2, 4);
    app.evolve();
    EXPECT_NE(app.evolveConfirmTimer, 0);
    EXPECT_EQ(app.drumSignature(2, 4), edited) << "the first press only asks";
    app.evolve();
    EXPECT_EQ(app.drumSignature(2, 4), developed);
}

TEST_F(DrumEvolveFixture, OneUndoTakesTheDrumsBack) {
    const std::string before = app.drumSignature(1, 16);
    app.evolve();
    // Without a real change here, the undo below would prove nothing.
    ASSERT_NE(app.drumSignature(1, 16), before);
    ASSERT_TRUE(app.undoSetsChange());
    EXPECT_EQ(app.drumSignature(1, 16), before);
    EXPECT_EQ(app.devSignature, "");
}

TEST_F(DrumEvolveFixture, OnlySlotOneAndARangeOfTwoOrMore) {
    const std::string before = app.drumSignature(1, 16);
    // LOOP 1..1 holds only the start, and the drums are developed from the second position on.
    app.loopHi = 1;
    app.evolve();
    EXPECT_EQ(app.drumSignature(1, 16), before);
    app.loopHi = 4;
    app.setActiveSlot(1);
    app.evolve();
    EXPECT_EQ(app.drumSignature(1, 16), before);
    EXPECT_FALSE(app.slots[1].sets.has_value());
}

}  // namespace
}  // namespace lr8::app
