/*
 * Checks the base class of the page sections in two ways: by the pixels of its title bar, and by
 * the dirty values its refresh passes receive from the fixture's hooks.
 */
#include "gui/kit/section.h"

#include <gtest/gtest.h>

#include "gui/look/palette.h"
#include "gui/support/look_render.h"
#include "gui/support/view_fixture.h"

namespace lr8::gui {
namespace {

// Counts the refresh passes and remembers what they said.
struct CountingSection : Section {
    using Section::Section;
    void refresh(const app::Lyrane&, bool dirty) override { passes.push_back(dirty); }
    int preferredHeight(int width) override { return width / 2; }
    std::vector<bool> passes;
};

TEST(Section, TheTitleBarIsTheTitleOverARuleAndNothingWithoutATitle) {
    ViewFixture stage;
    CountingSection section(&stage.ctx);
    section.setBounds(0, 0, 300, 40);
    EXPECT_TRUE(isBlank(stage.snapshot(section, "section_untitled")));
    section.title = "Player";
    const juce::Image titled = stage.snapshot(section, "section_titled");
    // The rule covers y 19 but has ended by y 21, and x 5 lies just left of its start.
    EXPECT_EQ(titled.getPixelAt(150, 19), Palette::line);
    EXPECT_EQ(titled.getPixelAt(150, 21).getAlpha(), 0);
    EXPECT_EQ(titled.getPixelAt(5, 19).getAlpha(), 0) << "the rule starts at 6";
    // One pixel near the title colour is enough, as smoothed glyph edges blend into others. The
    // scan stops at y 17 to keep clear of the rule.
    bool titleInk = false;
    for (int x = 8; x < 60; ++x)
        for (int y = 2; y < 18; ++y) titleInk = titleInk || nearColour(titled.getPixelAt(x, y), Palette::title, 8);
    EXPECT_TRUE(titleInk);
}

TEST(Section, ARefreshPassTakesTheDirtyFlagDownAndHandsItsValueOn) {
    ViewFixture stage;
    CountingSection section(&stage.ctx);
    stage.refresh(section);  // the hooks start dirty
    stage.refresh(section);
    // An empty act still raises the flag, so the third pass gets true, while the second got false
    // because the first had taken the flag down.
    stage.act([](app::Lyrane&) {});
    stage.refresh(section);
    EXPECT_EQ(section.passes, (std::vector<bool>{true, false, true}));
}

}  // namespace
}  // namespace lr8::gui
