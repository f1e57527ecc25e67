#pragma once

#include "selftest/self_test_runner.h"

// The model up, PLAY and STOP through the global controls' buttons.
namespace lr8::gui::steps {

juce::String controllerUp(SelfTestRunner& runner);
juce::String pressPlay(SelfTestRunner& runner);
juce::String transportRuns(SelfTestRunner& runner);
juce::String pressStop(SelfTestRunner& runner);
juce::String transportStopped(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
