#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// A dark strip over the whole bounds with its text in white, and with `line` a light
// line along its top.
void paintBanner(juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text, bool line);

// A menu button: its text and a small drop-down arrow, centred together.
void paintMenuButton(juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text, bool enabled);

}  // namespace lr8::gui
