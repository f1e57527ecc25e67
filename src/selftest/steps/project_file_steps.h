#pragma once

#include "selftest/self_test_runner.h"

// The File menu's project handling end to end, on the page's project files
// directly: Save under a test name, the unsaved mark and Open, a broken file
// refused, the recovery copy, and the MIDI export and import. Each step
// expects the project the one before it left open.
namespace lr8::gui::steps {

juce::String fileSave(SelfTestRunner& runner);
juce::String fileChangeThenOpen(SelfTestRunner& runner);
juce::String fileBrokenRefused(SelfTestRunner& runner);
juce::String fileRecoveryCopy(SelfTestRunner& runner);
juce::String fileMidiRoundTrip(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
