#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/kit/knobs/plain_knob.h"

// The light card the voice and chip panels stand on, and their knob captions.
namespace lr8::gui {

// The rounded card filling the panel less its margins.
void paintPanelCard(juce::Graphics& g, int width, int height);
// A one-pixel rule in the card's outline colour, vertical at x or horizontal at y.
void paintCardRuleV(juce::Graphics& g, int x, int top, int bottom);
void paintCardRuleH(juce::Graphics& g, int y, int left, int right);
// A small bold row label in the muted text colour, left and centred.
void paintRowLabel(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area);
// A knob's caption under it, at the knob's own opacity.
void paintKnobCaption(juce::Graphics& g, const PlainKnob& knob, juce::Rectangle<int> area);

// Sets a component's alpha; true when it changed.
bool setAlphaChanged(juce::Component& component, float alpha);

}  // namespace lr8::gui
