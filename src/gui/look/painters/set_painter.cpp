/*
 * Draws a pattern set's button as a rounded rectangle with centred text; the set number picks one
 * colour, which fills the shape under light[9] text or, when not filled, colours both outline and
 * text.
 */
#include "gui/look/painters/set_painter.h"

#include "gui/look/fonts.h"
#include "gui/look/palette.h"
#include "gui/look/painters/role_painter.h"

namespace lr8::gui {

juce::Colour setColour(int set) {
    const LightPalette& light = lightPalette();
    switch (set) {
        case 1: return light[20];
        case 2: return light[21];
        default: return light[7];
    }
}

void paintSet(juce::Graphics& g, juce::Rectangle<float> bounds, const SetStyle& style, const ButtonState& state,
              const juce::String& text) {
    const juce::Colour colour = setColour(style.set);
    const float alpha = state.enabled ? 1.0f : 0.45f;
    const juce::Rectangle<float> rect = roleRect(bounds);
    // Without a radius of its own the button is a pill: a rectangle 24 high gets corners of 12.
    const float corner = style.radius.value_or(rect.getHeight() / 2.0f);
    const bool filled = style.solid || state.down || state.on;

    juce::Colour textColour = colour;
    if (filled) {
        g.setColour(colour.withMultipliedAlpha(alpha));
        g.fillRoundedRectangle(rect, corner);
        textColour = lightPalette()[9];
    } else {
        // A filled button takes no hover wash, and neither does a disabled one.
        if (state.over && state.enabled) {
            g.setColour(colour.withAlpha(0.12f));
            g.fillRoundedRectangle(rect, corner);
        }
        g.setColour(colour.withMultipliedAlpha(alpha));
        g.drawRoundedRectangle(rect, corner, 1.5f);
    }
    g.setColour(textColour.withMultipliedAlpha(alpha));
    g.setFont(makeFont(style.fontSize, true));
    // The text keeps 3 clear on each side; the clamp stops a button narrower than 6 from producing
    // a negative width.
    g.drawText(text, juce::Rectangle<float>(bounds.getX() + 3.0f, bounds.getY(), std::max(bounds.getWidth() - 6.0f, 0.0f),
                                            bounds.getHeight()),
               juce::Justification::centred, true);
}

}  // namespace lr8::gui
