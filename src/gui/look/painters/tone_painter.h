#pragma once

#include "gui/look/painters/button_state.h"

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// The colour families of a plain button of the dark page; each value is the "tone"
// property it stores. Plain and accent look alike on the page; shaded is a light
// button with dark text; the light look draws warning buttons red.
enum class ButtonTone : int { plain = 0, accent = 1, green = 2, warning = 3, blue = 4, shaded = 5, violet = 6 };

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
