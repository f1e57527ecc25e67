#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

class DrumGrid;

// Whether a right press at `position` (in the grid's coordinates) starts the
// grid's velocity drag: it does on a lit cell. The page does not scroll then.
bool startsVelocityDrag(const DrumGrid& grid, juce::Point<int> position);

}  // namespace lr8::gui
