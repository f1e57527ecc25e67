/*
 * All set-up happens in the constructor; tone and text size are stored as component properties.
 */
#include "gui/kit/btn.h"

namespace lr8::gui {

Btn::Btn(const juce::String& text, int tone, float fontSize) : juce::TextButton(text) {
    setClickingTogglesState(false);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    getProperties().set("tone", tone);
    getProperties().set("fontSize", fontSize);
}

}  // namespace lr8::gui
