/*
 * Paints the dark controls and supplies their fonts, and serves as the base of the light look,
 * which inherits whatever it does not override. Style properties on a control steer the result:
 * they choose a button's painter, text size and tone, and mark combo boxes whose face is baked.
 * For those boxes the three combo methods must all step aside together, or the framework's text
 * would appear over the baked face. Alert windows are made here but handed to the light look.
 */
#include "gui/look/lyrane_look.h"

#include "gui/look/painters/button_background.h"
#include "gui/look/painters/box_painters.h"
#include "gui/look/fonts.h"
#include "gui/look/look_colours.h"
#include "gui/look/lyrane_light.h"
#include "gui/look/palette.h"
#include "gui/look/style_properties.h"
#include "gui/look/style_setters.h"

namespace lr8::gui {

namespace {

constexpr int shadedTextTone = 5;
const juce::Colour textOnColour{0xfffff5ee};
const juce::Colour shadedToneText{0xff27231d};

}  // namespace

LyraneLook::LyraneLook() {
    for (const LookColour& entry : darkLookColours()) setColour(entry.colourId, entry.colour);
}

// Falls back to the framework twice: for a family that has no embedded face, and for a face whose
// file could not be loaded. Text is then still drawn, in another typeface.
juce::Typeface::Ptr LyraneLook::getTypefaceForFont(const juce::Font& font) {
    if (const auto face = nunitoFaceFor(font)) {
        if (juce::Typeface::Ptr typeface = nunitoTypeface(*face)) return typeface;
    }
    return LookAndFeel_V4::getTypefaceForFont(font);
}

void LyraneLook::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&, bool over,
                                      bool down) {
    paintButtonBackground(g, button, ButtonState::of(button, over, down));
}

juce::Font LyraneLook::getTextButtonFont(juce::TextButton& button, int buttonHeight) {
    // Half the height, at most 13: a button 24 high gets 12, one 40 high gets 13. A fontSize
    // property replaces this and is not capped, but makeFont raises any size below 10 to 10.
    const double fallback = std::min(buttonHeight * 0.5, 13.0);
    return makeFont(static_cast<float>(styleNumber(button, StyleProperty::fontSize, fallback)), true);
}

void LyraneLook::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool) {
    // A button with a styled painter gets no text from here; drawing it would put the caption on
    // top of that painter's work.
    if (hasStyledPainter(button)) return;
    const bool on = button.getToggleState();
    juce::Colour colour = on ? textOnColour : Palette::text;
    // This tone replaces both text colours, and it does so before the dimming below, so a disabled
    // button fades whichever colour was chosen.
    if (static_cast<int>(styleNumber(button, StyleProperty::tone, 0)) == shadedTextTone)
        colour = on ? juce::Colours::white : shadedToneText;
    if (!button.isEnabled()) colour = colour.withMultipliedAlpha(0.4f);
    g.setColour(colour);
    g.setFont(getTextButtonFont(button, button.getHeight()));
    g.drawFittedText(button.getButtonText(), 3, 1, std::max(button.getWidth() - 6, 0),
                     std::max(button.getHeight() - 2, 0), juce::Justification::centred, 2, 0.7f);
}

void LyraneLook::drawTickBox(juce::Graphics& g, juce::Component&, float x, float y, float w, float h, bool ticked,
                             bool enabled, bool, bool) {
    const juce::Rectangle<float> box(x, y, w, h);
    g.setColour(ticked ? Palette::green.darker(0.4f) : Palette::button);
    g.fillRoundedRectangle(box, 2.0f);
    g.setColour(ticked ? Palette::green : Palette::line);
    g.drawRoundedRectangle(box, 2.0f, 1.0f);
    if (ticked) {
        g.setColour(juce::Colours::white.withAlpha(enabled ? 1.0f : 0.4f));
        strokeTick(g, box);
    }
}

juce::AlertWindow* LyraneLook::createAlertWindow(const juce::String& title, const juce::String& message,
                                                 const juce::String& button1, const juce::String& button2,
                                                 const juce::String& button3, juce::MessageBoxIconType iconType,
                                                 int numButtons, juce::Component* associatedComponent) {
    juce::AlertWindow* window = LookAndFeel_V4::createAlertWindow(title, message, button1, button2, button3, iconType,
                                                                  numButtons, associatedComponent);
    // Set on the window itself, so its child buttons and fields inherit the light look as long as
    // they have none of their own. The window still belongs to the caller.
    if (window != nullptr) window->setLookAndFeel(&lightLook());
    return window;
}

juce::Font LyraneLook::getPopupMenuFont() { return makeFont(13.0f, false); }

void LyraneLook::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box) {
    if (hasStyle(box, StyleProperty::baked)) {
        paintBakedCombo(g, box, width, height);
        return;
    }
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    // Moved in by half a pixel so that the 1 px outline falls on whole pixels instead of blurring
    // over two.
    const juce::Rectangle<float> frame(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f));
    const juce::Colour background = box.findColour(juce::ComboBox::backgroundColourId);
    g.setColour(box.isEnabled() ? background : background.withMultipliedAlpha(0.5f));
    g.fillRoundedRectangle(frame, 4.0f);
    g.setColour(box.findColour(juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle(frame, 4.0f, 1.0f);
    g.setColour(Palette::dim);
    strokeChevron(g, w - 14.0f, h / 2.0f, 1.5f);
}

juce::Font LyraneLook::getComboBoxFont(juce::ComboBox& box) {
    // A box 20 high gets 11, one 30 high is capped at 12, and one 16 high works out at 8.8, which
    // makeFont raises to 10.
    return makeFont(std::min(0.55f * static_cast<float>(box.getHeight()), 12.0f), false);
}

void LyraneLook::positionComboBoxText(juce::ComboBox& box, juce::Label& label) {
    // The label is emptied of its area and hidden because the baked painter draws the whole face.
    // The ordinary path below does not show it again, so the style should be set once and kept.
    if (hasStyle(box, StyleProperty::baked)) {
        label.setBounds({});
        label.setVisible(false);
        return;
    }
    // The label ends 16 px before the right edge, just short of the chevron that drawComboBox
    // places at 14.
    label.setBounds(4, 1, box.getWidth() - 20, box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

void LyraneLook::drawComboBoxTextWhenNothingSelected(juce::Graphics& g, juce::ComboBox& box, juce::Label& label) {
    // The framework asks for this placeholder text separately from the box, so the baked case has
    // to be refused here too.
    if (hasStyle(box, StyleProperty::baked)) return;
    LookAndFeel_V4::drawComboBoxTextWhenNothingSelected(g, box, label);
}

}  // namespace lr8::gui
