#pragma once

#include "selftest/self_test_runner.h"

// The slot pills of the top bar: a click selects a slot, the orange lamp
// mutes it, the green one switches it off, and the pills show the state.
namespace lr8::gui::steps {

juce::String selectSlotTwo(SelfTestRunner& runner);
juce::String muteAndSwitchOff(SelfTestRunner& runner);
juce::String pillsShowState(SelfTestRunner& runner);
juce::String pillsUndone(SelfTestRunner& runner);
juce::String backToSlotOne(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
