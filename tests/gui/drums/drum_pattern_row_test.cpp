/*
 * Drives the row of pattern circles with clicks and drags: a click selects a pattern for editing,
 * and a drag from one circle to another copies the drums. Circles count from 0 and the model's
 * patterns from 1, so circle 2 stands for pattern 3.
 */
#include "gui/drums/drum_pattern_row.h"

#include <gtest/gtest.h>

#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"

namespace lr8::gui {
namespace {

// The row at its size on the drum panel; of patterns 2 to 16 only pattern 3
// holds a kick on step 1.
struct DrumPatternRowTest : ::testing::Test {
    DrumPatternRowTest() : row(&stage.ctx) {
        row.setBounds(0, 0, 431, 26);
        stage.act([](app::Lyrane& model) {
            // Clears the kicks first, so that a kick found later on another pattern can only have
            // come from a copy.
            for (int p = 2; p <= 16; ++p) model.clearDrumStep(p, 0, 0);
            model.setDrumStep(3, 0, 0, true);
        });
    }
    juce::Point<float> centre(int p) const { return row.circle(p).getCentre(); }
    bool kickOn(int pattern) { return stage.model().drumStep(pattern, 0, 0).on; }
    // Patterns 2 to 16 whose kick is on.
    std::vector<int> kicks() {
        std::vector<int> on;
        for (int p = 2; p <= 16; ++p)
            if (kickOn(p)) on.push_back(p);
        return on;
    }
    void refresh() {
        stage.read([&](app::Lyrane& model) {
            row.refresh(model);
            return 0;
        });
    }

    ViewFixture stage;
    DrumPatternRow row;
};

TEST_F(DrumPatternRowTest, DraggingOneCircleOntoAnotherCopiesItsDrumsThereOnly) {
    simulateDrag(row, centre(2), centre(6));
    EXPECT_EQ(kicks(), (std::vector<int>{3, 7}));
    EXPECT_EQ(stage.model().editingSeq, 1) << "a drag selects nothing";
}

TEST_F(DrumPatternRowTest, ADropOnItselfOrFarOutsideTheRowCopiesNothing) {
    simulateDrag(row, centre(2), centre(2).translated(4, 8));
    // The circle's centre is at y = 13, so 26 pixels lower is y = 39, outside the row's height of
    // 26, although x is right over another circle.
    simulateDrag(row, centre(2), centre(6).translated(0, 26));
    EXPECT_EQ(kicks(), (std::vector<int>{3}));
}

TEST_F(DrumPatternRowTest, AClickSelectsThePatternNearestToIt) {
    // Six pixels off the centre is less than half the pitch of 27.07, so circle 9, pattern 10, is
    // still the nearest.
    simulateClick(row, centre(9).translated(6, 0));
    EXPECT_EQ(stage.model().editingSeq, 10);
    refresh();
    EXPECT_TRUE(row.cells[9].selected);
    EXPECT_FALSE(row.cells[2].used) << "drums alone do not count as content";
}

TEST_F(DrumPatternRowTest, ThePlayingSetGivesTheKindAndACaptureClickGoesThroughIt) {
    stage.act([](app::Lyrane& model) { model.chooseSet("cap"); });
    refresh();
    EXPECT_EQ(row.setKind, 1);
    // The click must select the pattern without switching the slot's source back from "cap".
    simulateClick(row, centre(4));
    EXPECT_EQ(stage.model().editingSeq, 5);
    EXPECT_EQ(app::slotSetName(stage.model().slots[0], "src"), "cap");
}

}  // namespace
}  // namespace lr8::gui
