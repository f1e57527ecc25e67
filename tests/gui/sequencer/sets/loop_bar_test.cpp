/*
 * Drives the loop bar with synthetic mouse events and checks the range it writes to the model, the
 * ends it shows, its tooltip and its pixels. The fixture holds the model; gestures on the bar
 * change the model directly, while changes made to the model from outside are brought to the bar
 * by refresh(). Positions run from 1 to 16, and x() turns them into pixels.
 */
#include "gui/sequencer/sets/loop_bar.h"

#include <gtest/gtest.h>

#include "gui/support/look_render.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"
#include "session/lyrane.h"

namespace lr8::gui {
namespace {

class LoopBarTest : public ::testing::Test {
protected:
    LoopBarTest() {
        bar.setSize(591, 26);
        refresh();
    }
    void refresh() {
        fixture.read([&](app::Lyrane& m) { bar.refreshFromModel(m); });
    }
    std::pair<double, double> range() { return {fixture.model().loopLo, fixture.model().loopHi}; }
    // 591 has to match the width set in the constructor, or the presses land beside the handles.
    float x(int position) { return static_cast<float>(LoopBarGeometry{591}.xOf(position)); }

    ViewFixture fixture;
    // Built from fixture.ctx, so the fixture has to be declared first.
    LoopBar bar{fixture.ctx};
};

TEST_F(LoopBarTest, PressDragAndDoubleClickSetTheRange) {
    simulateDrag(bar, {x(1) + 3, 15}, {x(5), 15});  // lo from 1 to 5
    EXPECT_EQ(range(), std::make_pair(5.0, 16.0));
    // x(15) is nearer to hi at 16 than to lo at 5, so the press takes hi.
    simulateDrag(bar, {x(15), 15}, {x(9) + 10, 15});  // hi, nearest 9
    EXPECT_EQ(range(), std::make_pair(5.0, 9.0));
    simulateDrag(bar, {x(5), 15}, {x(12), 15});  // lo stops at hi
    EXPECT_EQ(range(), std::make_pair(9.0, 9.0));
    simulateClick(bar, {x(9) - 1, 15});  // one position: left of it takes lo
    EXPECT_EQ(bar.heldEnd(), LoopHandle::None);
    // -200 lies left of the bar, and lo stops at 1.
    simulateDrag(bar, {x(9) - 1, 15}, {-200, 15});
    EXPECT_EQ(range(), std::make_pair(1.0, 9.0));
    simulateClick(bar, {x(7), 15}, false, true);
    EXPECT_EQ(range(), std::make_pair(1.0, 16.0));
    EXPECT_TRUE(fixture.hooks.dirty.load());
}

TEST_F(LoopBarTest, TheTooltipNamesTheRangeShownAfterADragAndADoubleClick) {
    simulateDrag(bar, {x(1) + 3, 15}, {x(5), 15});
    // Read before any refresh: the drag itself has to renew the text.
    EXPECT_TRUE(bar.getTooltip().startsWith("LOOP 5-16: drag the ends")) << bar.getTooltip();
    refresh();
    EXPECT_TRUE(bar.getTooltip().startsWith("LOOP 5-16: drag the ends")) << bar.getTooltip();
    simulateClick(bar, {x(9), 15}, false, true);
    EXPECT_TRUE(bar.getTooltip().startsWith("LOOP 1-16: drag the ends")) << bar.getTooltip();
}

TEST_F(LoopBarTest, TheRefreshFollowsTheModelOnlyWhileNoEndIsHeld) {
    fixture.read([](app::Lyrane& m) { m.setLoopRange(3, 6); });
    refresh();
    EXPECT_EQ(bar.ends(), (LoopEnds{3, 6}));
    EXPECT_TRUE(bar.getTooltip().startsWith("LOOP 3-6: drag the ends"));
    bar.mouseDown(syntheticMouseEvent(bar, {x(6), 15}, juce::ModifierKeys::leftButtonModifier, {x(6), 15},
                                      juce::Time::getCurrentTime(), 1, false));
    fixture.read([](app::Lyrane& m) { m.setLoopRange(2, 4); });
    refresh();
    EXPECT_EQ(bar.ends(), (LoopEnds{3, 6}));  // held: the bar keeps its own values
    bar.mouseUp(syntheticMouseEvent(bar, {x(6), 15}, {}, {x(6), 15}, juce::Time::getCurrentTime(), 1, false));
    // The release leaves the model's 2-4 alone instead of writing the held 3-6 over it, so this
    // refresh brings 2-4 in.
    refresh();
    EXPECT_EQ(bar.ends(), (LoopEnds{2, 4}));
}

TEST_F(LoopBarTest, PictureShowsTheRangeStripeAndBothHandles) {
    fixture.read([](app::Lyrane& m) {
        m.setLoopRange(4, 11);
        m.toggleNextChain();
    });
    refresh();
    const juce::Image image = fixture.snapshot(bar, "sequencer/loop_bar");
    // The accent at 55 percent over the track; position 8 lies between the handles at 4 and 11,
    // position 2 outside them.
    const juce::Colour stripe = juce::Colour(0xffd3cec4).overlaidWith(juce::Colour(0xffcb471d).withAlpha(0.55f));
    EXPECT_TRUE(nearColour(image.getPixelAt(static_cast<int>(x(8)), 15), stripe)) << "range over the track";
    EXPECT_EQ(image.getPixelAt(static_cast<int>(x(2)), 15), juce::Colour(0xffd3cec4)) << "track";
    EXPECT_EQ(image.getPixelAt(static_cast<int>(x(4)), 15), juce::Colour(0xfff7f6f2)) << "handle hole";
    EXPECT_EQ(image.getPixelAt(static_cast<int>(x(11)) + 5, 15), juce::Colour(0xffcb471d)) << "handle ring";
    EXPECT_EQ(image.getPixelAt(16, 4), juce::Colour(0xff8a857e)) << "tick of position 1, 15.75..17.25";
}

}  // namespace
}  // namespace lr8::gui
