#pragma once

#include "gui/look/painters/button_state.h"

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// Picture ids with their own drawing over the picture.
inline constexpr int clearPictureId = 2;
inline constexpr int oscPictureId = 13;      // draws the button text with a lamp
inline constexpr int capturePictureId = 20;
inline constexpr int presetsPictureId = 28;  // draws "Presets" with a drop-down arrow

// Whether picture `id` is a hold picture: one that always shows its alternate and is lit
// white under the mouse.
bool isHoldPicture(int id);

// A picture button: the picture of `id` at half its size, moved by `offset` (the
// placement's sub-pixel fraction), in the state's picture and opacity, with the
// picture's own text where it has one. Nothing for an id without a picture.
void paintPicture(juce::Graphics& g, int id, const ButtonState& state, juce::Point<float> offset,
                  const juce::String& text);

}  // namespace lr8::gui
