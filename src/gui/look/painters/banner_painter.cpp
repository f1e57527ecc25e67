/*
 * Paints a text strip and a menu button's label straight into the given graphics context, setting
 * colour and font before each draw. Neither function keeps state.
 */
#include "gui/look/painters/banner_painter.h"

#include "gui/look/fonts.h"
#include "gui/look/painters/painter_shapes.h"
#include "gui/look/palette.h"

namespace lr8::gui {

namespace {

constexpr float bannerLineHeight = 1.5f;
constexpr float menuArrowGap = 6.0f;
constexpr float menuArrowWidth = 8.0f;
constexpr float menuArrowDepth = 6.0f;

}  // namespace

void paintBanner(juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text, bool line) {
    const LightPalette& light = lightPalette();
    g.setColour(light[22]);
    g.fillRect(bounds);
    if (line) {
        g.setColour(light[0]);
        // withHeight keeps the top left corner, so this covers the top 1.5 pixels and has to
        // follow the fill.
        g.fillRect(bounds.withHeight(bannerLineHeight));
    }
    g.setColour(juce::Colours::white);
    g.setFont(makeFont(13.0f, true));
    g.drawText(text, bounds, juce::Justification::centred, true);
}

void paintMenuButton(juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text, bool enabled) {
    const juce::Font font = makeFont(11.0f, true);
    const float textWidth = font.getStringWidthFloat(text);
    // With bounds 100 wide and text 40 wide the group is 54, so text starts at 23 and the arrow
    // spans 69 to 77. Just the size of `bounds` is used, so it must start at the origin.
    const float left = bounds.getWidth() / 2.0f - (textWidth + menuArrowGap + menuArrowWidth) / 2.0f;
    const float middle = bounds.getHeight() / 2.0f;
    g.setColour(lightPalette()[26].withAlpha(enabled ? 1.0f : 0.5f));
    g.setFont(font);
    g.drawText(text, juce::Rectangle<float>(left, 0.0f, textWidth + 2.0f, bounds.getHeight()),
               juce::Justification::centredLeft, false);
    fillDropArrow(g, left + textWidth + menuArrowGap, middle - 2.5f, menuArrowWidth, menuArrowDepth);
}

}  // namespace lr8::gui
