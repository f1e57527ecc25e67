/*
 * Checks that the host around the grid and the loop bar passes clicks to its children, draws its
 * caption, and draws a dotted ring once an outline is set. The ring is found by comparing
 * snapshots taken before and after.
 */
#include "gui/sequencer/sets/sets_host.h"

#include <gtest/gtest.h>

#include "gui/sequencer/sets/loop_bar.h"
#include "gui/sequencer/set_colours.h"
#include "gui/sequencer/sets/sets_grid.h"
#include "gui/support/look_render.h"
#include "gui/support/program_look.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/synthetic_input.h"

namespace lr8::gui {
namespace {

TEST(SetsHost, CaptionAndDottedRingAroundTheShownSetLetClicksThrough) {
    ViewFixture fixture;
    SetsHost host;
    SetsGrid grid{fixture.ctx};
    LoopBar bar{fixture.ctx};
    const ProgramLook look;  // the program's fonts
    host.setSize(700, 112);
    host.addAndMakeVisible(grid);
    host.addAndMakeVisible(bar);
    grid.setBounds(100, 0, 591, 84);
    bar.setBounds(100, 84, 591, 26);
    // Preset to the opposite of what is expected, so the checks fail if the call leaves them
    // unwritten.
    bool clicksSelf = true, clicksChildren = false;
    host.getInterceptsMouseClicks(clicksSelf, clicksChildren);
    EXPECT_FALSE(clicksSelf);
    EXPECT_TRUE(clicksChildren);

    fixture.read([&](app::Lyrane& m) {
        PositionStates states(m);
        grid.refreshFromModel(m, true, states);
        bar.refreshFromModel(m);
    });
    const juce::Image plain = fixture.snapshot(host, "sequencer/sets_host_plain");
    // Expanding by 2.5 gives x 1.5 to 62.5 and y 57.5 to 86.5, so pixel row 58 lies on the top
    // edge.
    host.outline = juce::Rectangle<float>(4, 60, 56, 24).expanded(2.5f);
    host.outlineColour = colourOfSet(SetRow::Original).brighter(0.2f);
    const juce::Image ringed = fixture.snapshot(host, "sequencer/sets_host");
    // The ring is dotted: along its top edge some pixels carry it, others not.
    int dots = 0, gaps = 0;
    // These 40 pixels keep clear of the corners. A solid line would give no gaps and a missing one
    // no dots.
    for (int x = 12; x < 52; ++x) {
        const bool inked = !nearColour(ringed.getPixelAt(x, 58), plain.getPixelAt(x, 58), 8);
        (inked ? dots : gaps) += 1;
    }
    EXPECT_GT(dots, 4);
    EXPECT_GT(gaps, 4);
    // The caption is drawn in the panels' dark text colour somewhere in its box.
    bool caption = false;
    for (int y = 10; y < 34 && !caption; ++y) {
        for (int x = 0; x < 62 && !caption; ++x)
            caption = nearColour(plain.getPixelAt(x, y), juce::Colour(0xff5f5b56), 10);
    }
    EXPECT_TRUE(caption);
}

}  // namespace
}  // namespace lr8::gui
