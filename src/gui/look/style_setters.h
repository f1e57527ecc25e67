#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// Setters the panels call to choose how the look paints a component. Each writes the
// properties named in style_properties.h; flags are only ever written as true.

void styleRole(juce::Component& component, int role, double fontSize);
void styleRadius(juce::Component& component, double radius);
void styleStroke(juce::Component& component, double thickness);
void styleDarkOn(juce::Component& component);
// `set` is clamped to 0..2.
void styleSet(juce::Component& component, int set, bool solid, double fontSize, double radius);
void styleTransport(juce::Component& component, int kind);
void styleBanner(juce::Component& component, const juce::String& text, bool line);
void styleMenu(juce::Component& component);
void styleHit(juce::Component& component);
void styleBaked(juce::Component& component, bool arrow, bool fill, bool plain, float size, bool grouped);
void styleThumb(juce::Component& component, float inset, float up);
void styleCap(juce::Component& component, int kind, juce::Point<float> centre);
// Picture 13 draws the button's text itself; every other picture clears a text button's text.
void stylePic(juce::Component& component, int pictureId);
void styleTone(juce::Component& component, int tone);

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
