/*
 * Sets up a text label entirely in its constructor, with 2 pixels of padding left and right.
 */
#include "gui/kit/label.h"

#include "gui/look/fonts.h"

namespace lr8::gui {

Label::Label(const juce::String& text, float size, juce::Colour colour, int justificationFlags, bool plain) {
    setText(text, juce::dontSendNotification);
    setFont(plain ? makeBodyFont(size, false) : makeFont(size, true));
    setColour(juce::Label::textColourId, colour);
    setJustificationType(juce::Justification(justificationFlags));
    setBorderSize(juce::BorderSize<int>(0, 2, 0, 2));
    // A text too wide for the label may be squeezed to 60 percent before it is shortened.
    setMinimumHorizontalScale(0.6f);
    setInterceptsMouseClicks(false, false);
}

}  // namespace lr8::gui
