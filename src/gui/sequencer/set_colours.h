#pragma once

#include <juce_graphics/juce_graphics.h>

#include "gui/sequencer/sets/sets_grid_geometry.h"

namespace lr8::gui {

// The colour a set is drawn in wherever the editors show it: ORIGINAL in the
// light accent, CAPTURED green, BUILD blue (light palette).
juce::Colour colourOfSet(SetRow row);

}  // namespace lr8::gui
