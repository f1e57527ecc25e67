#pragma once

#include "selftest/self_test_runner.h"

// Steps on the page as a whole: its width, the automation panel, arm mode and
// the closing pictures.
namespace lr8::gui::steps {

juce::String startAlone(SelfTestRunner& runner);
juce::String automationOpen(SelfTestRunner& runner);
juce::String escapeDisarms(SelfTestRunner& runner);
juce::String closingSnapshots(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
