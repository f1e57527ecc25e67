#pragma once

#include "selftest/self_test_runner.h"

// Automation of the page: a lane added for an engine parameter, arm mode
// giving the PITCH BEND slider and a character pad their lanes by a drag onto
// the automation panel, a press on a lane showing its value and a double
// click putting back the default, and MOD WHEEL set through the model.
namespace lr8::gui::steps {

// The value `modWheelThroughModel` gives "knobModWheel"; the MOD WHEEL slider
// step after it checks for it.
inline constexpr double kModWheelStepValue = 0.6;

juce::String knobGetsLane(SelfTestRunner& runner);
juce::String armedBendGetsLane(SelfTestRunner& runner);
juce::String armedPadGetsLanes(SelfTestRunner& runner);
juce::String laneShowsValue(SelfTestRunner& runner);
juce::String modWheelThroughModel(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
