#pragma once

#include "selftest/self_test_runner.h"

// Steps on the keyboard block: the computer keyboard's Z key and the OCT
// buttons with the keyboard octave they store.
namespace lr8::gui::steps {

juce::String computerKeyboardPlays(SelfTestRunner& runner);
juce::String octaveButtons(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
