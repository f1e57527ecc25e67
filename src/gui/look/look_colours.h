#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace lr8::gui {

// One framework colour id and the colour a look gives it.
struct LookColour {
    int colourId;
    juce::Colour colour;
};

// The colours the dark look sets; ids missing here keep the framework's defaults.
std::vector<LookColour> darkLookColours();

// The colours the light look sets over the dark ones; ids missing keep the dark colour.
std::vector<LookColour> lightLookColours();

}  // namespace lr8::gui
