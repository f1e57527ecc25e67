#pragma once

#include "selftest/self_test_runner.h"

// The EVOLVE curve editor opened over a LOOP range and its RISE shape
// triggered on the ENERGY and the GROOVE tab.
namespace lr8::gui::steps {

juce::String energyCurveOpens(SelfTestRunner& runner);
juce::String energyRisePressed(SelfTestRunner& runner);
juce::String grooveRisePressed(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
