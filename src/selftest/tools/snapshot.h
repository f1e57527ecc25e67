#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// The component with its children rendered at scale 1 into an image of
// `area` (its own coordinates; the whole component when the area's width or
// height is 0 or less), clipped to its bounds.
juce::Image snapshotImage(juce::Component& component, juce::Rectangle<int> area);

// Writes the image as PNG, replacing the file; creates the folder when needed.
// False (and nothing written) when the image is empty or the file cannot be
// opened.
bool writePng(const juce::Image& image, const juce::File& file);

// Both in one: a picture of `area` of the component, written to `file`.
bool snapshot(const juce::File& file, juce::Component& component, juce::Rectangle<int> area);

// "x y width height", in decimal.
juce::String rectToText(juce::Rectangle<int> rect);

}  // namespace lr8::gui
