/*
 * Turns the style properties of a button into a call to one painter. The dispatcher tests the
 * properties in a fixed order and stops at the first match, and small helpers convert the loosely
 * typed property values into the style structs that the role and set painters take. Nothing is
 * cached, so a changed property shows at the next repaint.
 */
#include "gui/look/painters/button_background.h"

#include "gui/look/painters/banner_painter.h"
#include "gui/look/painters/picture_painter.h"
#include "gui/look/painters/role_painter.h"
#include "gui/look/painters/set_painter.h"
#include "gui/look/style_properties.h"
#include "gui/look/painters/tone_painter.h"
#include "gui/look/painters/transport_painter.h"

namespace lr8::gui {

namespace {

// The cast drops any fraction, so a property of 2.9 selects 2.
int intStyle(const juce::Component& component, const juce::Identifier& name, int fallback) {
    return static_cast<int>(styleNumber(component, name, fallback));
}

// An absent property stays distinct from one set to zero, so a painter can use its own default
// radius and still honour an explicit radius of 0.
std::optional<float> optionalStyle(const juce::Component& component, const juce::Identifier& name) {
    if (!hasStyle(component, name)) return std::nullopt;
    return static_cast<float>(styleNumber(component, name, 0.0));
}

RoleStyle roleStyleOf(const juce::Button& button) {
    // Values are matched to the struct by position, so a reordered field there needs the same
    // change here.
    return {intStyle(button, StyleProperty::role, 1), optionalStyle(button, StyleProperty::radius),
            static_cast<float>(styleNumber(button, StyleProperty::stroke, 1.3)),
            hasStyle(button, StyleProperty::darkOn),
            static_cast<float>(styleNumber(button, StyleProperty::font, 11.0))};
}

SetStyle setStyleOf(const juce::Button& button) {
    // The value of `solid` is converted, not just its presence: a missing property gives a void
    // var, which reads as false.
    return {intStyle(button, StyleProperty::set, 0), static_cast<bool>(button.getProperties()[StyleProperty::solid]),
            static_cast<float>(styleNumber(button, StyleProperty::font, 11.0)),
            optionalStyle(button, StyleProperty::radius)};
}

}  // namespace

void paintButtonPicture(juce::Graphics& g, const juce::Button& button, const ButtonState& state) {
    const juce::Point<float> offset(static_cast<float>(styleNumber(button, StyleProperty::picDx, 0.0)),
                                    static_cast<float>(styleNumber(button, StyleProperty::picDy, 0.0)));
    paintPicture(g, intStyle(button, StyleProperty::pic, 0), state, offset, button.getButtonText());
}

void paintButtonBackground(juce::Graphics& g, const juce::Button& button, const ButtonState& state) {
    const juce::Rectangle<float> bounds = button.getLocalBounds().toFloat();
    const juce::String text = button.getButtonText();
    // A "hit" button paints nothing and still takes clicks. The test comes first so that it wins
    // over any other style on the same button.
    if (hasStyle(button, StyleProperty::hit)) return;
    if (hasStyle(button, StyleProperty::pic)) {
        paintButtonPicture(g, button, state);
    } else if (hasStyle(button, StyleProperty::role)) {
        paintRole(g, bounds, roleStyleOf(button), state, text);
    } else if (hasStyle(button, StyleProperty::set)) {
        paintSet(g, bounds, setStyleOf(button), state, text);
    } else if (hasStyle(button, StyleProperty::transport)) {
        paintTransport(g, bounds, intStyle(button, StyleProperty::transport, 1), state, text);
    } else if (hasStyle(button, StyleProperty::banner)) {
        // The banner's words are the value of the property itself; the button text is not used
        // here.
        paintBanner(g, bounds, button.getProperties()[StyleProperty::banner].toString(),
                    hasStyle(button, StyleProperty::bannerLine));
    } else if (hasStyle(button, StyleProperty::menu)) {
        paintMenuButton(g, bounds, text, state.enabled);
    } else {
        paintTone(g, bounds, intStyle(button, StyleProperty::tone, 0), state);
    }
}

}  // namespace lr8::gui
