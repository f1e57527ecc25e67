#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// A tab on the side of a panel: an accent pill whose text reads from top to
// bottom when the tab is taller than wide. Its owner reacts to clicks.
class VTab : public juce::Button {
public:
    explicit VTab(const juce::String& text) : juce::Button(text) {}

    // Whether the text is drawn turned a quarter clockwise in a tab of this size.
    static bool readsDownwards(float width, float height) { return width < height; }

protected:
    void paintButton(juce::Graphics& g, bool mouseOver, bool pressed) override;
};

}  // namespace lr8::gui
