#pragma once

#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/automation/lane_row.h"

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// The menu on a row's name: switch the lane's mode, clear its values in the
// row's pattern, remove the lane.
enum LaneRowChoice : int { kLaneRowMode = 1, kLaneRowClear = 2, kLaneRowRemove = 3 };

juce::PopupMenu laneRowMenu(const LaneRow& row);

// Carries out a menu result on the application object (the caller holds its
// lock); any other result does nothing.
void applyLaneRowChoice(app::Lyrane& model, int choice, const std::string& id, int pattern);

}  // namespace lr8::gui
