/*
 * Records how a component is to be painted by writing named values into its property set; nothing
 * is drawn here. Enum kinds are stored as their int values, flags as true. placePic goes further:
 * it reads back the id that stylePic stored, looks up that picture's size and sets the component's
 * bounds and sub-pixel offset from it. stylePic therefore has to run before placePic.
 */
#include "gui/look/style_setters.h"

#include "gui/look/pictures/picture_table.h"
#include "gui/look/style_properties.h"

#include <cmath>

namespace lr8::gui {

namespace {

// Storing false would not switch a flag off, since hasStyle tests only for presence.
void setFlag(juce::Component& component, const juce::Identifier& name) {
    component.getProperties().set(name, true);
}

void setValue(juce::Component& component, const juce::Identifier& name, const juce::var& value) {
    component.getProperties().set(name, value);
}

}  // namespace

void styleRole(juce::Component& component, ButtonRole role, double fontSize) {
    setValue(component, StyleProperty::role, static_cast<int>(role));
    setValue(component, StyleProperty::font, fontSize);
}

void styleRadius(juce::Component& component, double radius) { setValue(component, StyleProperty::radius, radius); }

void styleStroke(juce::Component& component, double thickness) {
    setValue(component, StyleProperty::stroke, thickness);
}

void styleDarkOn(juce::Component& component) { setFlag(component, StyleProperty::darkOn); }

void styleSet(juce::Component& component, SetKind set, SetFill fill, double fontSize, double radius) {
    setValue(component, StyleProperty::set, juce::jlimit(0, 2, static_cast<int>(set)));
    // Unlike the flags, this is written on each call, true or false, so its value has to be read
    // and its presence says nothing.
    setValue(component, StyleProperty::solid, fill == SetFill::solid);
    setValue(component, StyleProperty::font, fontSize);
    setValue(component, StyleProperty::radius, radius);
}

void styleTransport(juce::Component& component, TransportKind kind) {
    setValue(component, StyleProperty::transport, static_cast<int>(kind));
}

void styleBanner(juce::Component& component, const juce::String& text, bool line) {
    setValue(component, StyleProperty::banner, text);
    // Passing false for `line` writes nothing, so it does not take back a flag set by an earlier
    // call.
    if (line) setFlag(component, StyleProperty::bannerLine);
}

void styleMenu(juce::Component& component) { setFlag(component, StyleProperty::menu); }

void styleHit(juce::Component& component) { setFlag(component, StyleProperty::hit); }

void styleBaked(juce::Component& component, const BakedLook& look) {
    setFlag(component, StyleProperty::baked);
    if (look.grouped) setFlag(component, StyleProperty::bakedGroup);
    setValue(component, StyleProperty::bakedSize, look.size);
    if (look.arrow) setFlag(component, StyleProperty::bakedArrow);
    if (look.fill) setFlag(component, StyleProperty::bakedFill);
    if (look.plain) setFlag(component, StyleProperty::bakedPlain);
}

void styleThumb(juce::Component& component, float inset, float up) {
    setFlag(component, StyleProperty::thumb);
    setValue(component, StyleProperty::thumbInset, inset);
    setValue(component, StyleProperty::thumbUp, up);
}

void styleCap(juce::Component& component, KnobCap kind, juce::Point<float> centre) {
    setValue(component, StyleProperty::cap, static_cast<int>(kind));
    setValue(component, StyleProperty::capX, centre.x);
    setValue(component, StyleProperty::capY, centre.y);
}

void stylePic(juce::Component& component, ButtonPicture picture) {
    setValue(component, StyleProperty::pic, static_cast<int>(picture));
    // The cast lets components other than text buttons carry a picture too; they just have no text
    // to clear.
    if (auto* button = dynamic_cast<juce::TextButton*>(&component); button != nullptr && picture != ButtonPicture::osc)
        button->setButtonText({});
}

void styleTone(juce::Component& component, ButtonTone tone) {
    setValue(component, StyleProperty::tone, static_cast<int>(tone));
}

// Halves the picture-pixel position, moves it into the parent's space and splits it into whole
// pixels and a fraction. Position (45, 30) with origin (10, 4) gives 12.5 and 11, so the bounds
// start at (12, 11) with dx 0.5 and dy 0. A 114 x 40 picture then gets ceil(57.5) = 58 by 20
// pixels, the extra column making room for the shift.
PicPlacement picPlacement(juce::Point<float> position, juce::Point<float> origin, juce::Point<int> pictureSize) {
    const double fx = position.x / 2.0 - origin.x;
    const double fy = position.y / 2.0 - origin.y;
    // Rounding down keeps the fraction in 0..1 for negative positions as well: -0.5 becomes -1
    // plus 0.5, where a plain cast would give 0 and -0.5.
    const double ix = std::floor(fx);
    const double iy = std::floor(fy);
    const double dx = fx - ix;
    const double dy = fy - iy;
    return {{static_cast<int>(ix), static_cast<int>(iy), static_cast<int>(std::ceil(pictureSize.x / 2.0 + dx)),
             static_cast<int>(std::ceil(pictureSize.y / 2.0 + dy))},
            dx,
            dy};
}

// Without a stored picture id the lookup uses id 0, which yields the null pair, and the bounds
// shrink to at most one pixel each way. The normal picture's size serves for both states.
void placePic(juce::Component& component, juce::Point<float> position, juce::Point<float> origin) {
    const juce::Image& picture =
        pictureTable(static_cast<int>(styleNumber(component, StyleProperty::pic, 0))).normal;
    const PicPlacement placement = picPlacement(position, origin, {picture.getWidth(), picture.getHeight()});
    setValue(component, StyleProperty::picDx, placement.dx);
    setValue(component, StyleProperty::picDy, placement.dy);
    component.setBounds(placement.bounds);
}

// Tone, thumb, cap and baked properties are not in the list, so a component carrying only those
// gives false.
bool hasStyledPainter(const juce::Component& component) {
    for (const juce::Identifier* name : {&StyleProperty::pic, &StyleProperty::role, &StyleProperty::set,
                                         &StyleProperty::transport, &StyleProperty::banner, &StyleProperty::menu,
                                         &StyleProperty::hit}) {
        if (hasStyle(component, *name)) return true;
    }
    return false;
}

}  // namespace lr8::gui
