#include "selftest/steps/step_support.h"

#include <gtest/gtest.h>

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
    root.addChildComponent(named);
    root.addChildComponent(silent);
    int presses = 0;
    named.onClick = [&] { ++presses; };
    named.setButtonText({});  // a picture took the place of its text
    EXPECT_TRUE(pressNamed(root, "MAGIC CAULDRON"));
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(pressNamed(root, "TWIST IT")) << "no callback: not pressed";
    EXPECT_FALSE(pressNamed(root, "ORIGINAL"));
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
