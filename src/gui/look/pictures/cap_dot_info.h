#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// A knob-cap picture's indicator dot. Turning the whole cap would turn its
// lighting too, so the dot is found once, painted out of a copy, and drawn
// alone at its turned place over the upright copy.
struct CapDotInfo {
    juce::Image cleanImage;  // the picture without its dot (unaltered when none was found)
    float dotX = 0;          // the dot's centre, in picture pixels
    float dotY = 0;
    float dotRadius = 0;     // in picture pixels
    juce::Colour dotColour;  // its average colour, opaque
    bool found = false;
};

// The dot of a cap picture: more than 6 dark, nearly opaque pixels spanning
// less than a third of its width. Worked out once per picture. Message thread.
const CapDotInfo& capDotInfo(const juce::Image& picture);

}  // namespace lr8::gui
