/*
 * Draws the transport buttons, with shape, colours and content all chosen from the kind number.
 * Pressed and on count as the same active state throughout. Record is finished early as a disc,
 * while the other kinds get a rounded rectangle and go on to paintGlyphText, which draws the text
 * as a path sized to the button.
 */
#include "gui/look/painters/transport_painter.h"

#include "gui/look/fonts.h"
#include "gui/look/painters/painter_shapes.h"
#include "gui/look/palette.h"

namespace lr8::gui {

namespace {

constexpr float recordDotShare = 0.36f;
constexpr float glyphHeightShare = 0.62f;

struct TransportColours {
    juce::Colour fill;
    juce::Colour glyph;
};

TransportColours transportColours(TransportKind kind, bool active) {
    const LightPalette& light = lightPalette();
    switch (kind) {
        case TransportKind::play: return active ? TransportColours{light[7], light[9]} : TransportColours{light[3], light[7]};
        case TransportKind::next:
            return active ? TransportColours{light[23], light[24]} : TransportColours{light[3], light[26]};
        case TransportKind::record: return {active ? light[10] : light[3], light[7]};
        case TransportKind::back: break;
    }
    // Back ends up here, and so does any number outside the enum, which is therefore coloured like
    // back.
    return {light[3], light[26]};
}

// The text as filled glyph outlines in the black weight, `share` of the button's width
// unless the height limits it, centred on the rectangle.
void paintGlyphText(juce::Graphics& g, juce::Rectangle<float> rect, const juce::String& text, float share) {
    const float width10 = makeFont(10.0f, true).getStringWidthFloat(text);
    // The text width measured at size 10 is scaled up to the wanted share. In a rectangle 80 by 30
    // with share 0.65, a measured 40 gives 80 * 10 * 0.65 / 40 = 13; a measured 20 would give 26,
    // so the height limit of 18.6 wins. The floor of 1 avoids dividing by zero for empty text.
    const float height =
        std::min(glyphHeightShare * rect.getHeight(), rect.getWidth() * 10.0f * share / std::max(width10, 1.0f));
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText(juce::Font(blackTypefaceName, height, juce::Font::plain), text, 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath(outline);
    // Centres the drawn shape itself rather than the font's line box, so ascent and descent don't
    // push the text off the middle.
    const juce::Point<float> shift = rect.getCentre() - outline.getBounds().getCentre();
    outline.applyTransform(juce::AffineTransform::translation(shift.x, shift.y));
    g.fillPath(outline);
}

}  // namespace

juce::String transportText(int kind, const juce::String& text) {
    if (static_cast<TransportKind>(kind) == TransportKind::play) return text.toUpperCase();
    return text.substring(0, 1).toUpperCase() + text.substring(1).toLowerCase();
}

void paintTransport(juce::Graphics& g, juce::Rectangle<float> bounds, int kind, const ButtonState& state,
                    const juce::String& text) {
    const auto transportKind = static_cast<TransportKind>(kind);
    const bool active = state.on || state.down;
    const float alpha = state.enabled ? 1.0f : 0.45f;
    const juce::Rectangle<float> rect = insetRect(bounds, 0.5f);
    auto [fill, glyph] = transportColours(transportKind, active);
    if (state.over && !active && state.enabled) fill = fill.overlaidWith(lightPalette()[7].withAlpha(0.08f));

    g.setColour(fill.withMultipliedAlpha(alpha));
    if (transportKind == TransportKind::record) {
        g.fillEllipse(rect);
        // An active record button is a solid disc; the dot shows only while idle, and `text` is
        // not drawn for this kind.
        if (!active) {
            const float dot = recordDotShare * rect.getWidth();
            g.setColour(glyph.withMultipliedAlpha(alpha));
            g.fillEllipse(rect.withSizeKeepingCentre(dot, dot));
        }
        return;
    }
    const float corner = transportKind == TransportKind::next ? 6.0f : rect.getHeight() / 2.0f;
    g.fillRoundedRectangle(rect, corner);
    g.setColour(glyph.withMultipliedAlpha(alpha));
    paintGlyphText(g, rect, transportText(kind, text), transportKind == TransportKind::play ? 0.65f : 0.58f);
}

}  // namespace lr8::gui
