#include "selftest/steps/step_support.h"

#include <gtest/gtest.h>

#include "gui/page/stand_in_panels.h"

namespace lr8::gui {
namespace {

struct BuiltPanel : Section {
    BuiltPanel() : Section(nullptr) {}
    void refresh(app::Lyrane&, bool) override {}
    int preferredHeight(int) override { return 10; }
};

TEST(StepSupport, StepsWaitForPanelsThatStillStandIn) {
    EmptySection<710> drums(nullptr);
    AutoSectionStandIn automation(nullptr);
    BuiltPanel built;
    EXPECT_EQ(deferUntilBuilt(drums, "the drum panel"), "DEFERRED: the drum panel not built yet");
    EXPECT_EQ(deferUntilBuilt(automation, "the automation panel"), "DEFERRED: the automation panel not built yet");
    EXPECT_EQ(deferUntilBuilt(built, "the panel"), "");
}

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

}  // namespace
}  // namespace lr8::gui
