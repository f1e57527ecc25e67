#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// Painting shared by the combo boxes and tick boxes of both looks.

// A "baked" combo box: a light pill (with "bakedFill") carrying its own text and, with
// "bakedArrow", a drop-down arrow, both drawn here because the box's label stays hidden.
void paintBakedCombo(juce::Graphics& g, const juce::ComboBox& box, int width, int height);

// The combo box's chevron: a "v" of 8 × 4 pixels whose left end is at `left`.
void strokeChevron(juce::Graphics& g, float left, float middle, float thickness);

// The tick of a ticked tick box, stroked 1.8 wide in the current colour.
void strokeTick(juce::Graphics& g, juce::Rectangle<float> box);

}  // namespace lr8::gui
