#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// The bounds of the picture's pixels whose alpha is above 160 (the whole
// picture when none is; empty for an invalid picture). Scanned once per
// picture and kept for the life of the program. Message thread.
juce::Rectangle<int> opaqueArea(const juce::Image& picture);

}  // namespace lr8::gui
