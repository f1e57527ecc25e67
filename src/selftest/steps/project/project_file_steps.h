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

// What the steps judge by themselves:
// the window title after the save names the test project and has no unsaved mark;
bool titleNamesTestProject(const juce::String& title);
// the MIDI export's header: "MThd", format 1 and six tracks (the tempo track,
// four slots, the drums), read from the low bytes of its two fields.
bool midiHeaderRight(const juce::MemoryBlock& bytes);

}  // namespace lr8::gui::steps
