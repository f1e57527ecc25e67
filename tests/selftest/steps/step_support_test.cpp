#include "selftest/steps/step_support.h"

#include <gtest/gtest.h>

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/page/lyrane_view.h"
#include "gui/sequencer/seq_section.h"
#include "gui/support/view_fixture.h"
#include "selftest/tools/snapshot.h"

namespace lr8::gui {
namespace {

TEST(StepSupport, ButtonsArePressedByTheNameTheyWereMadeWith) {
    juce::Component root;
    juce::TextButton named("MAGIC CAULDRON"), silent("TWIST IT");
    root.setVisible(true);
    root.addAndMakeVisible(named);
    root.addAndMakeVisible(silent);
    int presses = 0;
    named.onClick = [&] { ++presses; };
    named.setButtonText({});  // a picture took the place of its text
    EXPECT_TRUE(pressNamed(root, "MAGIC CAULDRON"));
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(pressNamed(root, "TWIST IT")) << "no callback: not pressed";
}

// The failure text of a press, empty when the press went through.
juce::String stepSupportRefusal(const std::function<void()>& pressing) {
    try {
        pressing();
    } catch (const StepFailure& failure) {
        return failure.reason;
    }
    return {};
}

// A press no user could make fails the step with a text naming the button,
// and calls nothing.
TEST(StepSupport, APressOnAHiddenOrDisabledButtonFailsTheStepNamingIt) {
    juce::Component root, panel;
    juce::TextButton hidden("ORIGINAL"), inHiddenPanel("TWIST IT"), disabled("KEEP"), shown("ORIGINAL");
    root.setVisible(true);
    root.addChildComponent(hidden);
    root.addChildComponent(panel);
    panel.addAndMakeVisible(inHiddenPanel);
    root.addAndMakeVisible(disabled);
    disabled.setEnabled(false);
    int presses = 0;
    for (juce::TextButton* button : {&hidden, &inHiddenPanel, &disabled}) button->onClick = [&] { ++presses; };

    EXPECT_EQ(stepSupportRefusal([&] { press(hidden); }), "pressed \"ORIGINAL\", which is hidden");
    EXPECT_EQ(stepSupportRefusal([&] { press(inHiddenPanel); }), "pressed \"TWIST IT\", which is hidden");
    EXPECT_EQ(stepSupportRefusal([&] { press(disabled); }), "pressed \"KEEP\", which is disabled");
    EXPECT_EQ(stepSupportRefusal([&] { pressNamed(root, "KEEP"); }), "pressed \"KEEP\", which is disabled");
    EXPECT_EQ(stepSupportRefusal([&] { pressNamed(root, "TWIST IT"); }),
              "pressed \"TWIST IT\", which no visible button is named");
    EXPECT_EQ(stepSupportRefusal([&] { pressNamed(root, "PLAY"); }),
              "pressed \"PLAY\", which no visible button is named");
    clickMiddleOf(disabled);  // what a user may try: the dimmed button ignores it
    EXPECT_EQ(presses, 0);

    // A visible button is found past a hidden one of the same name.
    root.addAndMakeVisible(shown);
    shown.onClick = [&] { presses += 10; };
    EXPECT_TRUE(pressNamed(root, "ORIGINAL"));
    EXPECT_EQ(presses, 10);
}

// The sets area and the fold-outs are the page's children laid over the
// sequencer section, so a picture of the section alone leaves them out.
TEST(StepSupport, ASectionsPictureShowsWhatThePageLaysOverIt) {
    ViewFixture stage;
    LyraneView view(stage.host.get(), &stage.hooks, nullptr, [] { return 0.0; }, [] { return 0.0f; },
                    [] { return juce::String(); });
    const juce::File folder = ViewFixture::outputFolder().getChildFile("step_support");
    SelfTestRunner runner(&view, folder);
    SeqSection& section = view.getSeqSection();
    const juce::Rectangle<int> setsArea{0, 0, 842, 110};

    snapshotOnPage(runner, "sets_on_page.png", section, setsArea);
    const juce::Image onPage = juce::ImageFileFormat::loadFrom(folder.getChildFile("sets_on_page.png"));
    ASSERT_TRUE(onPage.isValid());
    EXPECT_EQ(onPage.getBounds(), setsArea.withZeroOrigin());
    const juce::Image alone = snapshotImage(section, setsArea);
    int differing = 0;
    for (int y = 0; y < onPage.getHeight(); ++y)
        for (int x = 0; x < onPage.getWidth(); ++x) differing += onPage.getPixelAt(x, y) != alone.getPixelAt(x, y);
    EXPECT_GT(differing, onPage.getWidth() * onPage.getHeight() / 10) << "the sets area is missing from the picture";
}

}  // namespace
}  // namespace lr8::gui
