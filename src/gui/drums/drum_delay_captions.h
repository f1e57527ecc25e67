#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// The drum delay's knob captions, under their caps, in the drum panel's coordinates.
void paintDrumDelayCaptions(juce::Graphics& g);

}  // namespace lr8::gui
