#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// A panel's sub-heading: the text upper-cased in small bold captions at the
// area's top left; nothing for an empty text.
void paintGroupCaption(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text);

}  // namespace lr8::gui
