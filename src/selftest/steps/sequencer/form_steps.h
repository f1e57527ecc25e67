#pragma once

#include "selftest/self_test_runner.h"

// FORM on the CAPTURED row: a varied playback run stopped by a plain
// segment, the row's picture and the three undos, and BUILD shown.
namespace lr8::gui::steps {

juce::String formVariedRun(SelfTestRunner& runner);
juce::String formRowUndone(SelfTestRunner& runner);
juce::String buildShown(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
