/*
 * Paints the lamp in one of two ways from the toggle state: a filled disc on a halo when on, a
 * bare ring when off. A disabled lamp is drawn at half opacity, and hovering changes only the
 * ring.
 */
#include "gui/kit/buttons/lamp_switch.h"

#include "gui/look/palette.h"

namespace lr8::gui {

namespace {
const juce::Colour kLampHaloColour = Light::white;
const juce::Colour kLampLit = Light::accent;
const juce::Colour kLampRingHover = Light::text;
const juce::Colour kLampRing = Light::ring;
constexpr float kHalo = 1.5f;
constexpr float kRingThickness = 1.5f;
}  // namespace

LampSwitch::LampSwitch() : juce::Button({}) {
    setClickingTogglesState(false);
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

void LampSwitch::paintButton(juce::Graphics& g, bool mouseOver, bool) {
    const float d = lampSize;
    const float left = getWidth() / 2.0f - d / 2;
    const float top = getHeight() / 2.0f - d / 2;
    const float alpha = isEnabled() ? 1.0f : 0.5f;
    if (getToggleState()) {
        g.setColour(kLampHaloColour.withMultipliedAlpha(alpha));
        g.fillEllipse(left - kHalo, top - kHalo, d + 2 * kHalo, d + 2 * kHalo);
        g.setColour(kLampLit.withMultipliedAlpha(alpha));
        g.fillEllipse(left, top, d, d);
        return;
    }
    // A stroke lies half on each side of its path, so the path moves out by half the thickness.
    // For a 9.5 lamp the ring runs from 9.5 to 12.5 across, the same outer size as the lit halo.
    const float half = kRingThickness / 2;
    g.setColour((mouseOver ? kLampRingHover : kLampRing).withMultipliedAlpha(alpha));
    g.drawEllipse(left - half, top - half, d + kRingThickness, d + kRingThickness, kRingThickness);
}

}  // namespace lr8::gui
