#pragma once

#include "selftest/self_test_runner.h"

// The menus of the TWIST IT fold-out (a recipe pick that a refresh must not
// undo, a PRESET menu that keeps nothing picked, the entries offered) and the
// MAGIC CAULDRON's ingredient, STIR and KEEP.
namespace lr8::gui::steps {

juce::String melodyPickedBeforeRefresh(SelfTestRunner& runner);
juce::String melodyTakenOnFirstPick(SelfTestRunner& runner);
juce::String presetNothingStaysPicked(SelfTestRunner& runner);
juce::String presetAndRecipeMenus(SelfTestRunner& runner);
juce::String cauldronThrowStirKeep(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
