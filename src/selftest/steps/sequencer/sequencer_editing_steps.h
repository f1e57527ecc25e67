#pragma once

#include "selftest/self_test_runner.h"

// The sequencer panel's editors worked with the mouse: notes drawn in the
// roll, velocities painted in the lane, the ENERGY / GROOVE curves shaped, the
// LOOP range moved, a pattern dragged from ORIGINAL into BUILD, ORIGINAL
// cleared through the CLEAR menu.
namespace lr8::gui::steps {

juce::String rollClickAddsNotes(SelfTestRunner& runner);
juce::String velocityLanePaints(SelfTestRunner& runner);
juce::String energyRiseShaped(SelfTestRunner& runner);
juce::String grooveRiseShaped(SelfTestRunner& runner);
juce::String curvesClosedFlat(SelfTestRunner& runner);
juce::String velocityLaneOpens(SelfTestRunner& runner);
juce::String velocitySetAndFolded(SelfTestRunner& runner);
juce::String loopClickMovesNearestEnd(SelfTestRunner& runner);
juce::String dragOriginalIntoBuild(SelfTestRunner& runner);
juce::String clearOriginalOnly(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
