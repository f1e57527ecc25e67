#pragma once

#include "selftest/self_test_runner.h"

// The automation panel's lanes view: the x of a lane's bar removes the lane,
// a LOOP range shows one row per pattern and a click writes into its own
// pattern, a click on the bar folds and unfolds a lane, a click paints.
namespace lr8::gui::steps {

juce::String laneCrossRemoves(SelfTestRunner& runner);
juce::String loopRangeRows(SelfTestRunner& runner);
juce::String laneBarFolds(SelfTestRunner& runner);
juce::String lanePaints(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
