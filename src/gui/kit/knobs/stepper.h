#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/kit/buttons/btn.h"

namespace lr8::gui {

// A value between a "-" and a "+" button. Normally a caption strip over the
// two buttons with the value box between them; after place, the buttons are
// invisible hit areas over artwork the owner draws, and the stepper paints
// only the value and the two glyphs.
class Stepper : public juce::Component {
public:
    Stepper(const juce::String& caption, std::function<void(int)> onStep);

    // Switches to compact mode for good.
    void place(juce::Rectangle<int> valueArea, juce::Rectangle<int> minusArea, juce::Rectangle<int> plusArea);

    void resized() override;
    void paint(juce::Graphics& g) override;

    bool compact = false;
    juce::Rectangle<int> valueArea;
    juce::String caption;
    juce::String valueText;  // written by the owner's refresh
    Btn minus{"-", ButtonTone::plain, 12.0f};
    Btn plus{"+", ButtonTone::plain, 12.0f};

private:
    void paintNormal(juce::Graphics& g);
    void paintCompact(juce::Graphics& g);
};

}  // namespace lr8::gui
