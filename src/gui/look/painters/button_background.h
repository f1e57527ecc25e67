#pragma once

#include "gui/look/painters/button_state.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// The dark look's button background: the first of the properties "hit", "pic", "role",
// "set", "transport", "banner" and "menu" that the button has picks its painter; a
// button with none is painted by its tone.
void paintButtonBackground(juce::Graphics& g, const juce::Button& button, const ButtonState& state);

// The picture painter for a button with "pic", at the placement's fraction.
void paintButtonPicture(juce::Graphics& g, const juce::Button& button, const ButtonState& state);

}  // namespace lr8::gui
