#include "selftest/steps/step_support.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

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

}  // namespace
}  // namespace lr8::gui
