#pragma once

#include "selftest/self_test_runner.h"

// The sound preset browser against the sound library: IMPORT and EXPORT, the
// FACTORY / USER marks and the USER filter, the "*" of a sound changed live,
// KEEP with the pad positions, and the two-click CLEAR of a user sound. Each
// step takes its test sounds out of the library again and gives slot 1 back
// the sound it had.
namespace lr8::gui::steps {

juce::String presetsImportExport(SelfTestRunner& runner);
juce::String presetsKeepPads(SelfTestRunner& runner);
juce::String presetsClearUserSound(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
