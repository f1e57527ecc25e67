/*
 * Sets up click and focus behaviour in the text-only constructor; the other one delegates to it
 * and then adds tone and text size.
 */
#include "gui/kit/buttons/btn.h"

#include "gui/look/style_properties.h"
#include "gui/look/style_setters.h"

namespace lr8::gui {

Btn::Btn(const juce::String& text) : juce::TextButton(text) {
    setClickingTogglesState(false);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

Btn::Btn(const juce::String& text, ButtonTone tone, float fontSize) : Btn(text) {
    styleTone(*this, tone);
    getProperties().set(StyleProperty::fontSize, fontSize);
}

}  // namespace lr8::gui
