/*
 * Draws the parts that combo boxes and tick boxes share. The baked combo is built up in order:
 * optional pill, then text, then optional arrow, with the style properties on the box choosing the
 * parts and the layout. The chevron and tick helpers set no colour of their own, so the caller
 * must set it first.
 */
#include "gui/look/painters/box_painters.h"

#include "gui/look/fonts.h"
#include "gui/look/painters/painter_shapes.h"
#include "gui/look/palette.h"
#include "gui/look/style_properties.h"

namespace lr8::gui {

namespace {

constexpr float arrowWidth = 8.0f;
constexpr float arrowDepth = 6.0f;
constexpr float groupedArrowGap = 5.0f;
constexpr float groupedArrowSpace = 13.0f;  // gap and arrow after the text
constexpr float sideArrowRight = 17.0f;      // arrow's left end from the right edge
constexpr float sideArrowSpace = 20.0f;

// An empty selection falls back to the box's placeholder text, so both layouts below measure and
// draw the same string.
juce::String shownText(const juce::ComboBox& box) {
    const juce::String text = box.getText();
    return text.isNotEmpty() ? text : box.getTextWhenNothingSelected();
}

}  // namespace

void paintBakedCombo(juce::Graphics& g, const juce::ComboBox& box, int width, int height) {
    const LightPalette& light = lightPalette();
    const float alpha = box.isEnabled() ? 1.0f : 0.5f;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    if (hasStyle(box, StyleProperty::bakedFill)) {
        // The half-pixel inset keeps the one-pixel outline inside the component: at w = 80 the
        // pill runs from 0.5 to 79.5 and its stroke from 0 to 80. The clamp stops a tiny box from
        // giving a negative size.
        const juce::Rectangle<float> pill(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f));
        g.setColour(light[3].withAlpha(alpha));
        g.fillRoundedRectangle(pill, 5.0f);
        g.setColour(light[6].withAlpha(alpha));
        g.drawRoundedRectangle(pill, 5.0f, 1.0f);
    }
    const bool plain = hasStyle(box, StyleProperty::bakedPlain);
    const bool arrow = hasStyle(box, StyleProperty::bakedArrow);
    const juce::Font font = makeFont(static_cast<float>(styleNumber(box, StyleProperty::bakedSize, 11.0)), !plain);
    const juce::String text = shownText(box);
    const juce::Colour textColour = (plain ? light[26] : light[4]).withAlpha(alpha);
    const float arrowTop = h / 2.0f - 2.5f;
    g.setFont(font);

    if (arrow && hasStyle(box, StyleProperty::bakedGroup)) {
        const float textWidth = font.getStringWidthFloat(text);
        // Text and arrow are centred as one group. With w = 100 and text 40 wide, left is 23.5 and
        // the arrow spans 68.5 to 76.5, leaving 23.5 on the right too.
        const float left = (w - (textWidth + groupedArrowSpace)) / 2.0f;
        g.setColour(textColour);
        g.drawText(text, juce::Rectangle<float>(left, 0.0f, textWidth + 2.0f, h), juce::Justification::centredLeft,
                   false);
        g.setColour(light[5].withAlpha(alpha));
        fillDropArrow(g, left + textWidth + groupedArrowGap, arrowTop, arrowWidth, arrowDepth);
        return;
    }
    g.setColour(textColour);
    // Without grouping the arrow stays near the right edge and the text is centred in what
    // remains: at w = 100 the text area is 4 to 84 and the arrow spans 83 to 91.
    g.drawText(text,
               juce::Rectangle<float>(arrow ? 4.0f : 0.0f, 0.0f, arrow ? w - sideArrowSpace : w, h),
               juce::Justification::centred, false);
    if (arrow) {
        g.setColour(light[5].withAlpha(alpha));
        fillDropArrow(g, w - sideArrowRight, arrowTop, arrowWidth, arrowDepth);
    }
}

void strokeChevron(juce::Graphics& g, float left, float middle, float thickness) {
    juce::Path chevron;
    chevron.startNewSubPath(left, middle - 2.0f);
    chevron.lineTo(left + 4.0f, middle + 2.0f);
    chevron.lineTo(left + 8.0f, middle - 2.0f);
    g.strokePath(chevron, juce::PathStrokeType(thickness));
}

void strokeTick(juce::Graphics& g, juce::Rectangle<float> box) {
    juce::Path tick;
    // The corners are fractions of the box, so the tick scales with it while the stroke width
    // stays fixed. A 20 by 20 box at the origin gives (4.4, 10), (8.4, 15) and (16, 5).
    tick.startNewSubPath(box.getX() + 0.22f * box.getWidth(), box.getY() + 0.5f * box.getHeight());
    tick.lineTo(box.getX() + 0.42f * box.getWidth(), box.getY() + 0.75f * box.getHeight());
    tick.lineTo(box.getX() + 0.8f * box.getWidth(), box.getY() + 0.25f * box.getHeight());
    g.strokePath(tick, juce::PathStrokeType(1.8f));
}

}  // namespace lr8::gui
