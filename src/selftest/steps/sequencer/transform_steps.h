#pragma once

#include "selftest/self_test_runner.h"

// The TWIST IT fold-out's TRANSFORM tools on the CAPTURED copy: RATCHET and
// its UNDO, DENSITY leaving notes out (the roll draws them as outlines), DIV
// cutting the notes, and ratchets kept by the next CHAOS move.
namespace lr8::gui::steps {

juce::String ratchetTwo(SelfTestRunner& runner);
juce::String transformUndo(SelfTestRunner& runner);
juce::String densityHalf(SelfTestRunner& runner);
juce::String densityOutlines(SelfTestRunner& runner);
juce::String densityFull(SelfTestRunner& runner);
juce::String divTwo(SelfTestRunner& runner);
juce::String divCutsNotes(SelfTestRunner& runner);
juce::String undoCopyAsItWas(SelfTestRunner& runner);
juce::String ratchetsKeptByChaos(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
