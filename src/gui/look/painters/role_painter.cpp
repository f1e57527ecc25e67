/*
 * Paints buttons by role in two stages. The first picks a set of colours, and for some roles a
 * gradient, from the role and the button state; the second fills, outlines and labels the shape
 * with them. Dimming for a disabled button is applied in the second stage alone, so the role
 * functions deal in full-strength colours. The lamp role leaves the common path at the end to
 * place its lamp and text together.
 */
#include "gui/look/painters/role_painter.h"

#include "gui/look/fonts.h"
#include "gui/look/painters/painter_shapes.h"
#include "gui/look/palette.h"

namespace lr8::gui {

namespace {

constexpr float smallCorner = 6.0f;
constexpr float lampSize = 6.5f;
constexpr float lampRingSize = 5.0f;
constexpr float lampTextGap = 11.0f;

// What one role paints for one state, before the disabled dimming.
struct RoleLook {
    // When set, the gradient is used and `fill` is ignored.
    std::optional<juce::ColourGradient> gradient;
    juce::Colour fill = juce::Colours::transparentBlack;
    // These defaults are read from the palette each time a RoleLook is built, so a role function
    // sets just what differs.
    juce::Colour outline = lightPalette()[25];
    juce::Colour text = lightPalette()[26];
};

juce::ColourGradient vertical(juce::Colour top, juce::Colour bottom, juce::Rectangle<float> rect) {
    return {top, rect.getX(), rect.getY(), bottom, rect.getX(), rect.getBottom(), false};
}

RoleLook raisedLook(const ButtonState& state, juce::Rectangle<float> rect) {
    const LightPalette& light = lightPalette();
    RoleLook look;
    // Pressing swaps the direction of the shading: light[6] moves to the top and light[2] to the
    // bottom, which makes the button look pushed in.
    look.gradient = state.down ? vertical(light[6], light[2], rect)
                               : vertical(light[2].brighter(0.1f), light[6].interpolatedWith(light[2], 0.35f), rect);
    return look;
}

RoleLook lampLook(const RoleStyle& style, const ButtonState& state) {
    const LightPalette& light = lightPalette();
    RoleLook look;
    look.outline = light[7];
    if (state.on) look.fill = light[8];
    // With darkOn an "on" button turns solid in light[23] with light[24] text, replacing the fill
    // set just above; when off, only the outline changes.
    if (style.darkOn) {
        look.outline = state.on ? light[23] : light[25];
        if (state.on) {
            look.fill = light[23];
            look.text = light[24];
        }
    }
    // The hover tint is limited to the off state, because it would otherwise replace the "on"
    // fill.
    if (state.over && !state.on) look.fill = light[7].withAlpha(0.07f);
    return look;
}

RoleLook toggleLook(const ButtonState& state) {
    const LightPalette& light = lightPalette();
    RoleLook look;
    if (state.on) {
        look.fill = look.outline = light[23];
        look.text = light[24];
        return look;
    }
    // The faint fill at rest gives way to the hover tint; the two are not blended.
    look.fill = state.over ? light[7].withAlpha(0.07f) : light[3].withAlpha(0.55f);
    return look;
}

RoleLook accentLook(const ButtonState& state, juce::Rectangle<float> rect) {
    const LightPalette& light = lightPalette();
    RoleLook look;
    const juce::Colour fill = state.down ? light[7].darker(0.15f) : light[7];
    look.outline = light[7].darker(0.12f);
    look.text = light[9];
    look.gradient = vertical(fill.brighter(0.12f), fill, rect);
    return look;
}

RoleLook outlineAccentLook(const ButtonState& state) {
    const LightPalette& light = lightPalette();
    RoleLook look;
    look.outline = light[10];
    // Pressed and on look the same, so a press previews the switched-on state. Hover is tested
    // after this and has no effect on a filled button.
    if (state.down || state.on) {
        look.fill = light[10];
        look.text = light[9];
        return look;
    }
    look.fill = state.over ? light[10].withAlpha(0.1f) : light[3].withAlpha(0.5f);
    look.text = light[10];
    return look;
}

RoleLook roleLook(const RoleStyle& style, const ButtonState& state, juce::Rectangle<float> rect) {
    switch (static_cast<ButtonRole>(style.role)) {
        case ButtonRole::raised: return raisedLook(state, rect);
        case ButtonRole::lamp: return lampLook(style, state);
        case ButtonRole::toggle: return toggleLook(state);
        case ButtonRole::accent: return accentLook(state, rect);
        case ButtonRole::outlineAccent: return outlineAccentLook(state);
    }
    // A role number outside the enum ends up here and gets the default look: outline and text with
    // no fill.
    return {};
}

// The lamp role's text follows a small lamp; the two are centred as a group.
void paintLampAndText(juce::Graphics& g, juce::Rectangle<float> rect, const juce::Font& font, const juce::String& text,
                      juce::Colour textColour, bool on, float alpha) {
    const float textWidth = font.getStringWidthFloat(text);
    // With rect starting at 0.75 and 98.5 wide, text 40 wide makes a group of 51. The lamp then
    // starts at 24.5 and the text at 35.5, with 23.75 free on either side.
    const float x = rect.getX() + (rect.getWidth() - (textWidth + lampTextGap)) / 2.0f;
    const float lampY = rect.getY() + rect.getHeight() / 2.0f - lampSize / 2.0f;
    const LightPalette& light = lightPalette();
    if (on) {
        g.setColour(light[7].withMultipliedAlpha(alpha));
        g.fillEllipse(x, lampY, lampSize, lampSize);
    } else {
        g.setColour(light[5].withMultipliedAlpha(alpha));
        // The offset of 0.75 puts the ring's centre at 3.25 from x, the same as the filled lamp's,
        // so the lamp stays in place when toggled.
        g.drawEllipse(x + 0.75f, lampY + 0.75f, lampRingSize, lampRingSize, 1.3f);
    }
    g.setColour(textColour);
    g.drawText(text, juce::Rectangle<float>(x + lampTextGap, rect.getY(), textWidth + 4.0f, rect.getHeight()),
               juce::Justification::centredLeft, false);
}

}  // namespace

// The outline is centred on this rectangle's edge, so the inset keeps strokes up to 1.5 wide
// within the bounds.
juce::Rectangle<float> roleRect(juce::Rectangle<float> bounds) { return insetRect(bounds, 0.75f); }

float roleCorner(const RoleStyle& style, juce::Rectangle<float> rect) {
    // An explicit radius wins even when it is 0, which gives square corners.
    if (style.radius) return *style.radius;
    // Half the height gives fully round ends. At a height of 28.5 a raised button gets 14.25 and a
    // toggle gets 6; at a height of 10 both get 5.
    const float half = rect.getHeight() / 2.0f;
    switch (static_cast<ButtonRole>(style.role)) {
        case ButtonRole::raised:
        case ButtonRole::lamp:
        case ButtonRole::outlineAccent: return half;
        default: return std::min(half, smallCorner);
    }
}

void paintRole(juce::Graphics& g, juce::Rectangle<float> bounds, const RoleStyle& style, const ButtonState& state,
               const juce::String& text) {
    const float alpha = state.enabled ? 1.0f : 0.45f;
    const juce::Rectangle<float> rect = roleRect(bounds);
    const float corner = roleCorner(style, rect);
    const RoleLook look = roleLook(style, state, rect);

    if (look.gradient) {
        g.setGradientFill(*look.gradient);
        // Must follow setGradientFill, which replaces the current fill and its opacity with it.
        g.setOpacity(alpha);
        g.fillRoundedRectangle(rect, corner);
    } else if (look.fill.getAlpha() > 0) {
        g.setColour(look.fill.withMultipliedAlpha(alpha));
        g.fillRoundedRectangle(rect, corner);
    }
    g.setColour(look.outline.withMultipliedAlpha(alpha));
    g.drawRoundedRectangle(rect, corner, style.stroke);

    const juce::Font font = makeFont(style.fontSize, true);
    // Multiplying keeps a colour's own transparency: text at alpha 0.8 on a disabled button ends
    // at 0.36.
    const juce::Colour textColour = look.text.withMultipliedAlpha(alpha);
    g.setFont(font);
    if (static_cast<ButtonRole>(style.role) == ButtonRole::lamp) {
        paintLampAndText(g, rect, font, text, textColour, state.on, alpha);
        return;
    }
    g.setColour(textColour);
    // The text area is taken from the full bounds with 3 pixels free on each side, not from the
    // inset shape, and the last argument lets text that is too long end in an ellipsis.
    g.drawText(text, juce::Rectangle<float>(bounds.getX() + 3.0f, bounds.getY(), std::max(bounds.getWidth() - 6.0f, 0.0f),
                                            bounds.getHeight()),
               juce::Justification::centred, true);
}

}  // namespace lr8::gui
