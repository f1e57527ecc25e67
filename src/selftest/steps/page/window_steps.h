#pragma once

#include "selftest/self_test_runner.h"

// Steps on the window and the top of the page: the stage with the automation
// panel open, the window's fit on the screen, the page centred alone, the
// About window and the slot pills' CHIP tags.
namespace lr8::gui::steps {

juce::String automationStage(SelfTestRunner& runner);
juce::String aboutWindow(SelfTestRunner& runner);
juce::String windowFitsScreen(SelfTestRunner& runner);
juce::String closedAndCentred(SelfTestRunner& runner);
juce::String slotChipTags(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
