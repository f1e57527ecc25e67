#pragma once

#include "selftest/self_test_runner.h"

// The sound browser's list per slot role, a slot pill's MIDI drag file, and
// CHIP MODE carried by a saved style and switched off by a factory one.
namespace lr8::gui::steps {

juce::String browserListsRoleSounds(SelfTestRunner& runner);
juce::String dragMidiPart(SelfTestRunner& runner);
juce::String styleKeepsChip(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
