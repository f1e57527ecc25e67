#pragma once

#include "selftest/self_test_runner.h"

// The global controls: the MOD WHEEL slider following its parameter, and
// CLEAR opening its menu.
namespace lr8::gui::steps {

// A picture of the page around the open CLEAR menu (the CLEAR button above
// it included), as the folder's file `name`.
void snapshotClearMenu(SelfTestRunner& runner, const juce::String& name);

juce::String modWheelSliderFollows(SelfTestRunner& runner);
juce::String clearOpensMenu(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
