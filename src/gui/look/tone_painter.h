#pragma once

#include "gui/look/button_state.h"

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// Fill and outline of a plain button of `tone` (0..6; other tones look like tone 0).
struct ToneColours {
    juce::Colour fill;
    juce::Colour outline;
};
ToneColours toneColours(int tone, bool on);

// A plain button of the dark page: a rounded rectangle in its tone's colours, dimmed
// when disabled, brightened under the mouse, darkened while pressed.
void paintTone(juce::Graphics& g, juce::Rectangle<float> bounds, int tone, const ButtonState& state);

}  // namespace lr8::gui
