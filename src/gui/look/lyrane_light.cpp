/*
 * Paints buttons, tick boxes, alerts, combo boxes and call-outs as white shapes outlined in the
 * light accent, while everything not overridden here comes from the dark look it derives from. A
 * button is drawn in two calls, background and then text, which both start from the same base
 * colour and must agree on when the pill is filled. Controls carrying a picture or baked style go
 * to the shared painters instead.
 */
#include "gui/look/lyrane_light.h"

#include <algorithm>

#include "gui/look/painters/box_painters.h"
#include "gui/look/painters/button_background.h"
#include "gui/look/fonts.h"
#include "gui/look/look_colours.h"
#include "gui/look/palette.h"
#include "gui/look/style_properties.h"

namespace lr8::gui {

namespace {

constexpr int warningTone = 3;
// The icon circle starts 23 px into the text area and is 34 px wide, so it ends at 57; text moved
// by 80 starts 23 px to the right of it.
constexpr int iconTextShift = 80;
constexpr juce::juce_wchar checkMark = 0x2713;
constexpr float tickShare = 0.9f;  // of the font height
constexpr float tickGap = 0.25f;

// Text that begins with a check mark: the mark is stroked as a tick in front
// of the rest of the text, bolder at a button's size than the font's glyph.
void drawTickedText(juce::Graphics& g, const juce::Font& font, const juce::String& text,
                    juce::Rectangle<float> area) {
    // Tick, gap and text are centred as one group. With a font 20 high the tick is 18 and the gap
    // 5; a text 60 wide makes a group of 83, which starts 41.5 left of the centre. Text wider than
    // the room left is capped to it. The font must be the one already set on g, since it is only
    // measured here.
    const float tick = font.getHeight() * tickShare;
    const float gap = font.getHeight() * tickGap;
    const float textWidth = std::min(font.getStringWidthFloat(text), std::max(area.getWidth() - tick - gap, 0.0f));
    const float left = area.getCentreX() - (tick + gap + textWidth) / 2.0f;
    strokeTick(g, {left, area.getCentreY() - tick / 2.0f, tick, tick});
    // The extra pixel and the rounding outwards keep a text that just fits from being squeezed or
    // cut.
    g.drawFittedText(text, juce::Rectangle<float>(left + tick + gap, area.getY(), textWidth + 1.0f, area.getHeight())
                               .getSmallestIntegerContainer(),
                     juce::Justification::centredLeft, 1, 0.7f);
}

// The colour a light button is drawn in: red for the warning tone, else the accent.
juce::Colour pillBase(const juce::Button& button) {
    return static_cast<int>(styleNumber(button, StyleProperty::tone, 0)) == warningTone ? Palette::red
                                                                                         : lightPalette()[7];
}

// The disabled test comes first, so a button that is both disabled and switched on still gets a
// white pill. drawButtonText uses the same condition; if the two differed, white text could land
// on white.
juce::Colour pillFill(const juce::Button& button, juce::Colour base, bool over, bool down) {
    const juce::Colour white = lightPalette()[3];
    if (!button.isEnabled()) return white;
    if (button.getToggleState()) return over && !down ? base.brighter(0.08f) : base;
    if (down) return white.overlaidWith(base.withAlpha(0.2f));
    if (over) return white.overlaidWith(base.withAlpha(0.1f));
    return white;
}

struct AlertIcon {
    juce::Colour colour;
    const char* glyph;
};

// The default covers the info icon. NoIcon does not get here, because drawAlertBox tests for it
// first.
AlertIcon alertIcon(juce::MessageBoxIconType type) {
    switch (type) {
        case juce::MessageBoxIconType::WarningIcon: return {Palette::red, "!"};
        case juce::MessageBoxIconType::QuestionIcon: return {lightPalette()[7], "?"};
        default: return {lightPalette()[7], "i"};
    }
}

}  // namespace

// The base constructor has already set the dark colours, so these calls replace them id by id.
LyraneLight::LyraneLight() {
    for (const LookColour& entry : lightLookColours()) setColour(entry.colourId, entry.colour);
}

void LyraneLight::drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour&, bool over,
                                       bool down) {
    if (hasStyle(button, StyleProperty::pic)) {
        paintButtonPicture(g, button, ButtonState::of(button, over, down));
        return;
    }
    // The 1 px inset leaves room for the outer half (0.7) of the 1.4 px outline. A button of 100
    // by 30 gives a pill of 98 by 28 with a corner radius of 14; the limits at 0 cover buttons
    // smaller than the inset.
    const juce::Rectangle<float> pill =
        juce::Rectangle<float>(1.0f, 1.0f, std::max(button.getWidth() - 2.0f, 0.0f),
                               std::max(button.getHeight() - 2.0f, 0.0f));
    const juce::Colour base = pillBase(button);
    g.setColour(pillFill(button, base, over, down));
    g.fillRoundedRectangle(pill, pill.getHeight() / 2.0f);
    g.setColour(base.withAlpha(button.isEnabled() ? 1.0f : 0.35f));
    g.drawRoundedRectangle(pill, pill.getHeight() / 2.0f, 1.4f);
}

void LyraneLight::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool) {
    if (hasStyle(button, StyleProperty::pic)) return;
    juce::Colour colour = button.getToggleState() && button.isEnabled() ? lightPalette()[3] : pillBase(button);
    if (!button.isEnabled()) colour = colour.withMultipliedAlpha(0.4f);
    // A third of the height is kept free on both sides so that the text stays clear of the round
    // ends: a button of 100 by 30 leaves 80 px for it.
    const int third = button.getHeight() / 3;
    g.setColour(colour);
    const juce::Font font = getTextButtonFont(button, button.getHeight());
    g.setFont(font);
    const juce::String text = button.getButtonText();
    const juce::Rectangle<int> area(third, 1, button.getWidth() - 2 * third, std::max(button.getHeight() - 2, 0));
    // An empty text is fine here: its character 0 is the terminating null, which is not the check
    // mark.
    if (text[0] == checkMark)
        drawTickedText(g, font, text.substring(1).trimStart(), area.toFloat());
    else
        g.drawFittedText(text, area, juce::Justification::centred, 2, 0.7f);
}

void LyraneLight::drawTickBox(juce::Graphics& g, juce::Component&, float x, float y, float w, float h, bool ticked,
                              bool enabled, bool, bool) {
    const LightPalette& light = lightPalette();
    g.setColour(ticked ? light[7] : light[3]);
    g.fillRoundedRectangle(x, y, w, h, 3.0f);
    g.setColour(light[7].withAlpha(enabled ? 1.0f : 0.4f));
    // Moved in by half the stroke width, so the outline stays inside the box: a box 20 wide gets a
    // path of 18.6.
    g.drawRoundedRectangle(x + 0.7f, y + 0.7f, std::max(w - 1.4f, 0.0f), std::max(h - 1.4f, 0.0f), 3.0f, 1.4f);
    if (ticked) {
        g.setColour(light[3].withAlpha(enabled ? 1.0f : 0.5f));
        strokeTick(g, {x, y, w, h});
    }
}

void LyraneLight::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                               juce::TextLayout& layout) {
    const LightPalette& light = lightPalette();
    g.fillAll(light[3]);
    g.setColour(light[7].withAlpha(0.6f));
    g.drawRect(alert.getLocalBounds(), 1);
    // Without an icon the text stays where the window laid it out; only an icon moves it aside.
    int shift = 0;
    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon) {
        const AlertIcon icon = alertIcon(alert.getAlertType());
        const juce::Rectangle<float> circle(static_cast<float>(textArea.getX() + 23),
                                            static_cast<float>(textArea.getY() + 5), 34.0f, 34.0f);
        g.setColour(icon.colour);
        g.fillEllipse(circle);
        g.setColour(light[3]);
        g.setFont(makeFont(22.0f, true));
        g.drawText(icon.glyph, circle, juce::Justification::centred, false);
        shift = iconTextShift;
    }
    layout.draw(g, textArea.translated(shift, 0).toFloat());
}

void LyraneLight::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                               juce::ComboBox& box) {
    if (hasStyle(box, StyleProperty::baked)) {
        paintBakedCombo(g, box, width, height);
        return;
    }
    const LightPalette& light = lightPalette();
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const juce::Rectangle<float> frame(1.0f, 1.0f, std::max(w - 2.0f, 0.0f), std::max(h - 2.0f, 0.0f));
    g.setColour(light[3]);
    // The radius is half the full height, slightly more than half the inset frame; JUCE limits it
    // to the frame, which gives fully round ends.
    g.fillRoundedRectangle(frame, h / 2.0f);
    g.setColour(light[7].withAlpha(box.isEnabled() ? 1.0f : 0.35f));
    g.drawRoundedRectangle(frame, h / 2.0f, 1.4f);
    g.setColour(light[7]);
    strokeChevron(g, w - 18.0f, h / 2.0f, 1.6f);
}

// The image parameter lets a look cache its background; this one paints the plain path afresh each
// time and leaves it untouched.
void LyraneLight::drawCallOutBoxBackground(juce::CallOutBox&, juce::Graphics& g, const juce::Path& path,
                                           juce::Image&) {
    g.setColour(lightPalette()[3]);
    g.fillPath(path);
    g.setColour(lightPalette()[7]);
    g.strokePath(path, juce::PathStrokeType(1.2f));
}

// Components given this look only refer to it and do not own it, so it has to outlive them.
LyraneLight& lightLook() {
    static LyraneLight look;
    return look;
}

}  // namespace lr8::gui
