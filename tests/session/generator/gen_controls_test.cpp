/*
 * Checks the generator panel: the mood sliders, the part switches and the state handed to the
 * panel for display. Opening the generator comes after the idea is drawn, because the part rows
 * and switches depend on the material found then. The panel state is a snapshot, so it is fetched
 * again after each change.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/generator_session.h"
#include "support/headless_lyrane.h"

namespace lr8::app {
namespace {

using test::HeadlessLyrane;

TEST(GenMoodSliders, WholeSliderStepsInHundredthsHeldToPlusMinusOne) {
    const struct Case {
        double slider;
        // Hundredths round halves upwards, so 37.5 gives 0.38 but -37.5 gives -0.37.
        double mood;
    } cases[] = {{37.5, 0.38}, {-250, -1}, {250, 1}, {-37.5, -0.37}, {12, 0.12}, {NAN, 0.12}, {INFINITY, 0.12}};
    HeadlessLyrane h;
    test::openGenerator(*h.app);
    // The cases share one session and their order matters: 12 sets 0.12, which NaN and infinity
    // must then leave standing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slider);
        h.app->setGenValence(c.slider);
        h.app->setGenEnergy(c.slider);
        EXPECT_DOUBLE_EQ(h.app->gen->valence, c.mood);
        EXPECT_DOUBLE_EQ(h.app->gen->energy, c.mood);
    }
    h.app->closeGenerator();
    // Closing keeps the generator state, so the old value can still be read, but the slider no
    // longer writes to it.
    h.app->setGenValence(50);
    EXPECT_DOUBLE_EQ(h.app->gen->valence, 0.12) << "closed: nothing";
}

TEST(GenPartSwitches, OnlyForPartsTheIdeaHasMaterialOrASlotFor) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    // Drum steps are removed so that only the notes added below count as material.
    for (const model::PatternPtr& pattern : app.slots[0].original) pattern->drums = {};
    // Four slots of roles other than PAD, each playing: no slot is left for a pad.
    app.slots[3].role = "LEAD";
    for (int s = 0; s < 4; ++s) app.addNote(s, 1, {1, 2, 48.0 + 7 * s, 0.8});
    test::openGenerator(app);
    test::switchAllParts(app);
    // A part that cannot be switched gets no entry at all, whereas a part switched off keeps an
    // entry holding false.
    EXPECT_EQ(app.gen->parts.count(model::kRolePad), 0u) << "no pad slot, no pad notes";
    EXPECT_TRUE(app.gen->parts.at(model::kRoleDrums)) << "slot 1 carries the drums, steps or not";
    EXPECT_TRUE(app.gen->parts.at(model::kRoleBass));
    app.setGenPart(model::kRoleBass, false);
    EXPECT_FALSE(app.gen->parts.at(model::kRoleBass));

    const GenPanelState state = app.genPanelState();
    std::string rows;
    for (const GenPartRow& row : state.parts) {
        rows += row.label + (row.hasMaterial ? "+" : "") + (row.on ? " on" : "") + (row.available ? "" : " n/a") + ", ";
    }
    // "+" marks parts with material. Bass has it but was switched off above; Perc and Drums are on
    // without any, because a slot can carry them.
    EXPECT_EQ(rows, "Bass+, Chords+ on, Melody+ on, Pad n/a, Perc on, Drums on, ");
    EXPECT_TRUE(state.canGenerate);
    EXPECT_TRUE(state.open);

    HeadlessLyrane empty;
    for (const model::PatternPtr& pattern : empty.app->slots[0].original) pattern->drums = {};
    test::openGenerator(*empty.app);
    test::switchAllParts(*empty.app);
    EXPECT_TRUE(empty.app->gen->parts.empty()) << "an empty idea switches nothing";
    EXPECT_FALSE(empty.app->genPanelState().canGenerate);
}

TEST(GenPanelState, RowsFollowTheStateWithoutMakingAnIdea) {
    HeadlessLyrane h;
    Lyrane& app = *h.app;
    GenPanelState state = app.genPanelState();
    EXPECT_TRUE(app.gen) << "the panel state makes the generator state";
    EXPECT_FALSE(state.open);
    EXPECT_TRUE(state.parts.empty()) << "no snapshot, no part rows";
    EXPECT_FALSE(app.idea);

    test::drawTwoBarIdea(app);
    test::openGenerator(app);
    test::putVariations(app, 2, 2);
    app.gen->variations[1].measured = true;
    app.gen->variations[1].similarity = 0.75;
    app.gen->variations[1].variation->minor = true;
    app.gen->variations[1].variation->keySwapped = true;
    app.gen->variations[0].similarity = 0.5;  // not measured: reported as -1
    // Playing a variation also selects it, so both numbers read 1 below.
    app.playVariation(1);
    state = app.genPanelState();
    EXPECT_EQ(state.parts.size(), 6u);
    ASSERT_EQ(state.variations.size(), 2u);
    // An unmeasured similarity is hidden behind -1, so the 0.5 stored above cannot pass for a
    // result.
    EXPECT_EQ(state.variations[0].similarity, -1);
    EXPECT_FALSE(state.variations[0].measured);
    EXPECT_EQ(state.variations[1].similarity, 0.75);
    EXPECT_TRUE(state.variations[1].minor && state.variations[1].keySwapped);
    EXPECT_EQ(state.variations[1].lines, std::vector<std::string>{"Bass: marked 2"});
    EXPECT_EQ(state.selected, 1);
    EXPECT_EQ(state.playing, 1);
    EXPECT_FALSE(state.canUndo);
}

}  // namespace
}  // namespace lr8::app
