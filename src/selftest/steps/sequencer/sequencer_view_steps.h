#pragma once

#include "selftest/self_test_runner.h"

// The sequencer panel as it shows the active slot: a note deleted in the
// roll, the page pushed by TWIST IT, a FORM segment, the LOOP range reset,
// REC on a copy, the project KEY and SCALE TO GRID.
namespace lr8::gui::steps {

juce::String rollRightClickDeletes(SelfTestRunner& runner);
juce::String twistPushesPageDown(SelfTestRunner& runner);
juce::String formPlaybackSegment(SelfTestRunner& runner);
juce::String loopDoubleClickResets(SelfTestRunner& runner);
juce::String recDimmedOnCaptured(SelfTestRunner& runner);
juce::String keyPentatonic(SelfTestRunner& runner);
juce::String scaleToGridAndUndo(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
