#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "selftest/self_test_runner.h"

namespace lr8::model {
struct Pattern;
}

namespace lr8::gui {
class RollView;
class SeqSection;
class VelView;
}  // namespace lr8::gui

// What the sequencer steps share: the panel, its editors as the page names
// them, points in their step columns and the notes they edit.
namespace lr8::gui::steps {

SeqSection& sequencer(SelfTestRunner& runner);
// The piano roll and the velocity lane found by their names; null when missing.
RollView* findRoll(SelfTestRunner& runner);
VelView* findVelocityLane(SelfTestRunner& runner);

// A point in a step column (0-based; 3.5 is the middle of the fourth) at
// height y, from the editor's own columns: the grid starts where the editor
// draws it, not where a fixed margin would put it.
juce::Point<float> rollPoint(const RollView& roll, double column, float y);
juce::Point<float> lanePoint(const VelView& lane, double column, float y);

// The sequencer section refreshed from the model with the dirty flag, under the lock.
void refreshSequencer(SelfTestRunner& runner);

// The notes of the pattern the editors work on; 0 when there is none.
int currentNoteCount(SelfTestRunner& runner);
// The velocity of the current pattern's first note; -1 without notes. Lock held.
double firstNoteVelocity(const model::Pattern* pattern);

// "before -> after", the counts in decimal.
juce::String countChange(int before, int after);

}  // namespace lr8::gui::steps
