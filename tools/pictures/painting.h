#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::pictures {

enum class Weight { regular, italic, bold, boldItalic, black };

// The embedded Nunito face of that weight at a height in drawn pixels.
juce::Font nunito(Weight weight, float height);

// A soft shadow under the shape, cast downwards; strength scales its alpha.
void castShadow(juce::Graphics& g, const juce::Path& shape, float strength = 1.0f);

// Fills the shape with `colour`, lighter towards the top, and draws the bright
// rim along its top edge.
void fillLit(juce::Graphics& g, const juce::Path& shape, juce::Colour colour,
             float lift = 0.10f);

// Text in Nunito, centred (or as justified) in the area, with a little extra
// letter spacing.
void drawText(juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
              juce::Colour colour, float height, Weight weight = Weight::bold,
              juce::Justification justification = juce::Justification::centred);

// Width of the text as drawText sets it.
float textWidth(const juce::String& text, float height, Weight weight = Weight::bold);

juce::Path roundedBox(juce::Rectangle<float> area, float corner);
juce::Path ellipse(juce::Point<float> centre, float radius);

}  // namespace lr8::pictures
