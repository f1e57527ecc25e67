/*
 * Drives the velocity lane with synthetic mouse events and checks what they leave behind:
 * velocities in the model, the readout text and the painted pixels. The lane is built over a roll
 * that refresh() fills from the model, so a note added straight to the model needs a refresh
 * before the lane is painted. Steps in the code count from 0, while the comments and the picture's
 * step numbers count from 1.
 */
#include "gui/sequencer/editors/vel_view.h"

#include <gtest/gtest.h>

#include "gui/look/fonts.h"
#include "gui/sequencer/editors/roll_view.h"
#include "gui/support/editor_material.h"
#include "gui/support/look_render.h"
#include "gui/support/program_look.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"
#include "session/lyrane.h"

namespace lr8::gui {
namespace {

class VelViewTest : public ::testing::Test {
protected:
    VelViewTest() {
        fixture.read([](app::Lyrane& model) { drawEditorMaterial(model); });
        // The heights are those of the editor layout with the lane open. Both views need the width
        // 816, because xOfStep() works out its columns from it.
        roll.setSize(816, 188);
        vel.setSize(816, 57);
        vel.onToggle = [this] { ++toggles; };
        refresh();
    }
    void refresh() {
        fixture.read([&](app::Lyrane& m) {
            PositionStates states(m);
            roll.refreshFromModel(m, true, states);
        });
    }
    model::Pattern& pattern() { return *fixture.model().slots[0].original[0]; }
    // A note counts for the step it starts in, so a long note from an earlier step is left out.
    // The result keeps the order of the pattern's note list, which lets a chord be compared as a
    // list.
    std::vector<double> velocitiesAt(double step) {
        std::vector<double> v;
        for (const model::NotePtr& n : pattern().part.notes) {
            if (std::floor(n->s) == step) v.push_back(n->v);
        }
        return v;
    }
    // The first column starts at x 34 and the other 782 px make 16 columns of 48.875 px. Step 4.5
    // gives about 253.9, the middle of the fifth column.
    float xOfStep(double step) { return static_cast<float>(34 + step * (816 - 34) / 16.0); }

    // The order of these members matters: the roll takes the fixture's context, and the lane takes
    // both the context and the roll.
    ViewFixture fixture;
    RollView roll{fixture.ctx};
    VelView vel{fixture.ctx, roll};
    int toggles = 0;
};

TEST_F(VelViewTest, APressWhileFoldedOnlyOpensAndTheLabelFoldsAgain) {
    EXPECT_EQ(vel.getName(), "vel");
    // Once the lane is open, a press at this place would edit the chord at step 4. Folded, it is
    // spent on opening.
    simulateClick(vel, {xOfStep(4.5), 30});
    EXPECT_TRUE(vel.isOpen());
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(velocitiesAt(4), (std::vector<double>{0.9, 0.7, 0.5}));  // nothing edited
    simulateClick(vel, {10, 30});
    EXPECT_FALSE(vel.isOpen());
    EXPECT_EQ(toggles, 2);
    vel.setOpen(false);
    EXPECT_EQ(toggles, 2);  // no change, no call
}

TEST_F(VelViewTest, DragsPastTheEdgesSetOneAndZeroWithTheirReadout) {
    vel.setOpen(true);
    struct Case {
        float y;
        double velocity;
        const char* readout;
    };
    // The velocity falls from 1 at y 1 to 0 at y 56, so y 45 gives 1 - 44/55 = 0.2, and 0.2 * 127
    // = 25.4 reads as 25. The values -40 and 200 lie outside the view and are clamped.
    const Case cases[] = {{-40, 1.0, "vel 127"}, {200, 0.0, "vel 0"}, {45, 1 - 44.0 / 55, "vel 25"}};
    for (const Case& c : cases) {
        const juce::Point<float> at{xOfStep(4.5), c.y};
        vel.mouseDown(syntheticMouseEvent(vel, {xOfStep(4.5), 20}, juce::ModifierKeys::leftButtonModifier,
                                          {xOfStep(4.5), 20}, juce::Time::getCurrentTime(), 1, false));
        vel.mouseDrag(syntheticMouseEvent(vel, at, juce::ModifierKeys::leftButtonModifier, {xOfStep(4.5), 20},
                                          juce::Time::getCurrentTime(), 1, true));
        EXPECT_EQ(vel.readoutText(), c.readout);
        vel.mouseUp(syntheticMouseEvent(vel, at, {}, {xOfStep(4.5), 20}, juce::Time::getCurrentTime(), 1, true));
        EXPECT_EQ(vel.readoutText(), "");
        // The whole chord starting at step 5 moves together.
        EXPECT_EQ(velocitiesAt(4), std::vector<double>(3, c.velocity)) << c.readout;
    }
    // Each drag, press to release, is one undo step.
    ASSERT_TRUE(pattern().undo());
    // The last drag set 0.2, so one undo goes back to the 0 of the drag before it.
    EXPECT_EQ(velocitiesAt(4), std::vector<double>(3, 0.0));
}

TEST_F(VelViewTest, OverAStepWithoutANoteNothingChangesAndNoReadoutShows) {
    vel.setOpen(true);
    // Column 9 has no note starting in it, so the press finds nothing to edit.
    vel.mouseDown(syntheticMouseEvent(vel, {xOfStep(9.5), 5}, juce::ModifierKeys::leftButtonModifier, {xOfStep(9.5), 5},
                                      juce::Time::getCurrentTime(), 1, false));
    EXPECT_EQ(vel.readoutText(), "");
    vel.mouseUp(
        syntheticMouseEvent(vel, {xOfStep(9.5), 5}, {}, {xOfStep(9.5), 5}, juce::Time::getCurrentTime(), 1, false));
    EXPECT_EQ(velocitiesAt(8), std::vector<double>{0.75});  // the note at 8 starts before step 9
}

TEST_F(VelViewTest, ADoubleClickSetsFullVelocityAndKeepsTheReadout) {
    vel.setOpen(true);
    // As a mouse sends it: the second release comes before the double click.
    const juce::Point<float> at{xOfStep(11.5), 50};
    // At y 50 a single press stands for a velocity of about 0.11, so the 1.0 expected below can
    // come only from the double click.
    simulateClick(vel, at);
    const juce::MouseEvent twice = syntheticMouseEvent(vel, at, juce::ModifierKeys::leftButtonModifier, at,
                                                       juce::Time::getCurrentTime(), 2, false);
    vel.mouseDown(twice);
    vel.mouseUp(syntheticMouseEvent(vel, at, {}, at, juce::Time::getCurrentTime(), 2, false));
    // In contrast to a drag, whose release empties the readout, the text is still there after this
    // call.
    vel.mouseDoubleClick(twice);
    EXPECT_EQ(velocitiesAt(11), std::vector<double>{1.0});
    EXPECT_EQ(vel.readoutText(), "vel 127");
}

TEST_F(VelViewTest, PictureShowsBarsInTheRollColumnsWithTheValueBox) {
    fixture.read([this](app::Lyrane&) { pattern().xf().density = 75; });
    refresh();
    vel.setOpen(true);
    fixture.read([](app::Lyrane& m) { m.addNote(0, 1, {15, 1, 74, 0.6}); });
    refresh();
    // 0.9 * 127 is 114.3, hence the text "vel 114" by which the box is measured below.
    vel.setStepVelocity(15, 0.9);  // at the right edge: the box flips left
    const ProgramLook look;        // the program's fonts
    const juce::Image image = fixture.snapshot(vel, "sequencer/vel_open");
    EXPECT_EQ(image.getPixelAt(0, 0), juce::Colour(0xffbdbdbd));    // frame
    EXPECT_EQ(image.getPixelAt(33, 20), juce::Colour(0xffbdbdbd));  // separator
    EXPECT_EQ(image.getPixelAt(20, 3), juce::Colour(0xffe9eaec));   // background
    // The full-velocity bar of step 1 reaches the top, in the bar colour.
    const juce::Colour bar = image.getPixelAt(static_cast<int>(xOfStep(0.5)), 10);
    EXPECT_TRUE(nearColour(bar, juce::Colour(0xffe9eaec).overlaidWith(juce::Colour(0xff5ba9f0).withAlpha(0.9f))));
    // The box sits left of step 16 and is white inside.
    const RollRect box = vel.geometry().readoutBox(15, makeBodyFont(10, true).getStringWidthFloat("vel 114"));
    EXPECT_LT(box.x + box.w, xOfStep(15));
    EXPECT_EQ(image.getPixelAt(static_cast<int>(box.x) + 4, 5), juce::Colour(0xffffffff));
}

}  // namespace
}  // namespace lr8::gui
