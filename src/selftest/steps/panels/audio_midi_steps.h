#pragma once

#include "selftest/self_test_runner.h"

// CONNECT MIDI and the Audio / MIDI setup dialog it opens.
namespace lr8::gui::steps {

juce::String connectMidi(SelfTestRunner& runner);
juce::String audioMidiSetup(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
