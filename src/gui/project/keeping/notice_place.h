#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// Where a notice that comes late (a write that ended off the window) opens:
// where it was asked to, unless it would come up under the pointer, where it
// would take the wheel steps and the clicks meant for the page under it
// (a knob being turned). Then beside the pointer, above, below, left or
// right of it, whichever lies nearest the place asked for within `area`
// (the display's), `margin` clear of it all round (the frame the window
// manager adds, a hand that moves on). Where the area has no such place,
// the place asked for. Screen coordinates.
juce::Rectangle<int> placeClearOfPointer(juce::Rectangle<int> wanted, juce::Point<int> pointer,
                                         juce::Rectangle<int> area, int margin);

}  // namespace lr8::gui
