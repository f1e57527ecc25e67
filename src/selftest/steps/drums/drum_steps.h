#pragma once

#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "selftest/self_test_runner.h"

namespace lr8::model {
struct Pattern;
}

// Steps on the drum panel: the grid's gestures, the voice and delay
// controls, the beat arrows, a slot's SOLO, the bank shown while playing and
// copying drum patterns in the pattern row and to the LOOP range.
namespace lr8::gui::steps {

// Every hit of the pattern's lanes in use, as lane * 100 + step, lanes in
// order: two patterns with equal lists play the same drums.
std::vector<int> drumHitCodes(const model::Pattern& pattern);
// Sixteen characters per lane in use, "x" a hit and "." none.
std::string drumText(const model::Pattern& pattern);
// The middle of the cell of `lane` and `step` (0..15) in a drum grid
// `gridWidth` wide, where the grid draws it.
juce::Point<float> drumCellCentre(int gridWidth, int lane, int step);

juce::String drumGridToggles(SelfTestRunner& runner);
juce::String drumsFmOnly(SelfTestRunner& runner);
juce::String drumDelayLamp(SelfTestRunner& runner);
juce::String drumGridGestures(SelfTestRunner& runner);
juce::String beatArrows(SelfTestRunner& runner);
juce::String slotSoloSilencesDrums(SelfTestRunner& runner);
juce::String drumBankShowsPlaying(SelfTestRunner& runner);
juce::String drumPatternCopies(SelfTestRunner& runner);

}  // namespace lr8::gui::steps
