#pragma once

#include "selftest/self_test_runner.h"

// The sequencer panel's TWIST IT and MAGIC CAULDRON fold-outs opened and
// folded by their header buttons, the page moving around them, and ORIGINAL
// shown again.
namespace lr8::gui::steps {

juce::String twistOut(SelfTestRunner& runner);
juce::String backToOriginal(SelfTestRunner& runner);
juce::String buildSnapshotBackToOriginal(SelfTestRunner& runner);
juce::String twistIn(SelfTestRunner& runner);
juce::String twistInPlacesBack(SelfTestRunner& runner);
juce::String cauldronOut(SelfTestRunner& runner);
juce::String cauldronPushesRoll(SelfTestRunner& runner);
juce::String cauldronIn(SelfTestRunner& runner);
juce::String cauldronInPlacesBack(SelfTestRunner& runner);
juce::String everyPanelOpen(SelfTestRunner& runner);
juce::String everyPanelOpenTaken(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
