#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::pictures {

// Entry i of the light palette, the colours of the page column and its cards.
juce::Colour light(int index);

// The dark palette's own reds and tone colours, where a picture echoes them.
juce::Colour darkRed();
juce::Colour darkViolet();

}  // namespace lr8::pictures
