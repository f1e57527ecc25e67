#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// The knob-cap pictures by name; each value is the kind StyleProperty::cap stores.
enum class KnobCap : int { master = 1, lowDrums = 2, mid = 3, delayDrums = 4, midDrums = 5, lower = 6 };

// The knob-cap picture of a cap kind (1..6), decoded once from the embedded
// pictures; an invalid image for another kind or a missing picture.
const juce::Image& capPicture(int kind);

// The slider thumb picture, decoded once; invalid when missing.
const juce::Image& sliderThumbPicture();

}  // namespace lr8::gui
