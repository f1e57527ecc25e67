#pragma once

#include "selftest/self_test_runner.h"

// The phrase the TWIST IT steps work on, CHAOS at rest and moving, SLOTS, the
// presets and recipe menus against the model, and ORIGINAL left as it was.
namespace lr8::gui::steps {

juce::String phraseOfEight(SelfTestRunner& runner);
juce::String chaosAtRest(SelfTestRunner& runner);
juce::String chaosAmountAgain(SelfTestRunner& runner);
juce::String slotsListening(SelfTestRunner& runner);
juce::String originalUntouched(SelfTestRunner& runner);
juce::String presetPickOpensTwist(SelfTestRunner& runner);
juce::String recipePicksInModel(SelfTestRunner& runner);
juce::String presetMatchesEngine(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
