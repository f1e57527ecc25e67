#pragma once

#include "selftest/self_test_runner.h"

// Steps on the sequencer panel's tempo knob and its develop row.
namespace lr8::gui::steps {

juce::String tempoKnobSetsBpm(SelfTestRunner& runner);
juce::String developRow(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
