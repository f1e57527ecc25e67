#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// The container of the sets area: the panel places the grid, the loop bar
// and the row buttons in it. Paints the "Notes" / "SEQ" caption and a dotted
// ring around the row button of the set in view; clicks go to the children.
class SetsHost : public juce::Component {
public:
    SetsHost();

    // Written by the panel's refresh; an empty rectangle draws no ring.
    juce::Rectangle<float> outline;
    juce::Colour outlineColour;

    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
};

}  // namespace lr8::gui
