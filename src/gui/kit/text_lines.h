#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// Draws `text` in the current font into `lines`, boxes one line high in
// reading order, word by word and never squeezed: a text can wrap around
// whatever the boxes leave out. Words that find no room end the last line in
// an ellipsis. Returns how many lines the text took.
int drawTextInLines(juce::Graphics& g, const juce::String& text, const std::vector<juce::Rectangle<float>>& lines,
                    juce::Justification justification);

}  // namespace lr8::gui
