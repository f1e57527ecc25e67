#pragma once

#include "selftest/self_test_runner.h"

// The global controls: the MOD WHEEL slider following its parameter, and
// CLEAR opening its menu.
namespace lr8::gui::steps {

juce::String modWheelSliderFollows(SelfTestRunner& runner);
juce::String clearOpensMenu(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
