#pragma once

#include "selftest/self_test_runner.h"

// The File menu's styles on the live stage: a factory style applied, the
// stage written as a style file and read back, a beat kept off drums the user
// wrote, a factory style overwritten and restored; the stage put back after.
namespace lr8::gui::steps {

juce::String stylesRoundTrip(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
