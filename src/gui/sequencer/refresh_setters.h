#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// A refresh runs on every change of the model; it sets a text or a tooltip
// only where it changed, since setting either anew repaints it.
inline void setText(juce::Button& button, const juce::String& text) {
    if (button.getButtonText() != text) button.setButtonText(text);
}

inline void setText(juce::Label& label, const juce::String& text) {
    if (label.getText() != text) label.setText(text, juce::dontSendNotification);
}

inline void setTooltip(juce::SettableTooltipClient& client, const juce::String& text) {
    if (client.getTooltip() != text) client.setTooltip(text);
}

}  // namespace lr8::gui
