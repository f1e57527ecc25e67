#pragma once

#include "selftest/self_test_runner.h"

// No control of the page opens the idea generator.
namespace lr8::gui::steps {

juce::String generatorNotInGui(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
