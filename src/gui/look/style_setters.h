#pragma once

#include "gui/look/pictures/knob_pictures.h"
#include "gui/look/pictures/picture_table.h"
#include "gui/look/painters/role_painter.h"
#include "gui/look/painters/set_painter.h"
#include "gui/look/painters/tone_painter.h"
#include "gui/look/painters/transport_painter.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// Setters the panels call to choose how the look paints a component. Each writes the
// properties named in style_properties.h; flags are only ever written as true. Kinds
// are named (role, set, transport, picture, cap, tone), so a bare number does not
// compile here.

void styleRole(juce::Component& component, ButtonRole role, double fontSize);
void styleRadius(juce::Component& component, double radius);
void styleStroke(juce::Component& component, double thickness);
void styleDarkOn(juce::Component& component);
// A set outside the three is stored clamped to 0..2.
void styleSet(juce::Component& component, SetKind set, SetFill fill, double fontSize, double radius);
void styleTransport(juce::Component& component, TransportKind kind);
void styleBanner(juce::Component& component, const juce::String& text, bool line);
void styleMenu(juce::Component& component);
void styleHit(juce::Component& component);
// How a light pill combo box is drawn; a caller names only what differs, e.g.
// `styleBaked(box, {.size = 12.0f, .plain = true})`.
struct BakedLook {
    float size = 11.0f;    // text size
    bool arrow = false;    // draw the drop-down arrow
    bool fill = false;     // white pill background
    bool plain = false;    // plain, darker text
    bool grouped = false;  // text and arrow centred together
};
void styleBaked(juce::Component& component, const BakedLook& look);
void styleThumb(juce::Component& component, float inset, float up);
void styleCap(juce::Component& component, KnobCap kind, juce::Point<float> centre);
// The OSC picture draws the button's text itself; every other picture clears a text button's text.
void stylePic(juce::Component& component, ButtonPicture picture);
void styleTone(juce::Component& component, ButtonTone tone);

// Where a picture of `pictureSize` pixels goes (see placePic).
struct PicPlacement {
    juce::Rectangle<int> bounds;
    double dx = 0.0;
    double dy = 0.0;
};
PicPlacement picPlacement(juce::Point<float> position, juce::Point<float> origin, juce::Point<int> pictureSize);

// Places a picture button: `position` is in picture pixels (twice the drawn size), `origin`
// the parent's offset in drawn pixels. The bounds take the whole pixels, "picDx" / "picDy"
// the fraction the picture painter adds.
void placePic(juce::Component& component, juce::Point<float> position, juce::Point<float> origin);

// Whether one of the button painters that draw their own text paints `component`.
bool hasStyledPainter(const juce::Component& component);

}  // namespace lr8::gui
