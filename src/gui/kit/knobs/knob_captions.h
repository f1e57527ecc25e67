#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// The caption block under a knob of fixed size: the value text, then the
// caption upper-cased.
void paintKnobCaptions(juce::Graphics& g, int width, int knobSize, const juce::String& valueText,
                       const juce::String& caption, bool enabled);

// Where a knob that fills its component goes: between an 11-pixel caption
// strip at the top and an 11-pixel value strip at the bottom.
juce::Rectangle<int> knobBetweenStrips(int width, int height);

// A knob filling its component: the caption in the 11-pixel strip at the top
// and the value text in the one at the bottom.
void paintKnobStrips(juce::Graphics& g, int width, int height, const juce::String& caption,
                     const juce::String& valueText);

// The value text over a cap knob, small and grey in italics.
void paintCapValueText(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& valueText);

}  // namespace lr8::gui
