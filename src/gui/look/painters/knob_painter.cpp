/*
 * Draws rotary knobs in two ways, both turning a slider position of 0 to 1 into an angle around
 * twelve o'clock. The vector knob first works out its geometry from the area, then paints track,
 * value arc, body and pointer from back to front. The cap knob places a stored picture by the
 * centre of its opaque part and turns either the whole picture or just its dot.
 */
#include "gui/look/painters/knob_painter.h"

#include <algorithm>

#include "gui/look/pictures/cap_dot_info.h"
#include "gui/look/pictures/opaque_area.h"
#include "gui/look/palette.h"

namespace lr8::gui {

namespace {

constexpr float kPi = juce::MathConstants<float>::pi;
constexpr float kTravelStart = -0.75f * kPi;
constexpr float kTravelEnd = 0.75f * kPi;
constexpr float kTrackShare = 0.14f;  // of the knob's diameter
constexpr float kMinTrack = 2.5f;
constexpr float kBodyGap = 1.5f;  // between the track and the body
const juce::Colour kBodyTop{0xff3a342b};
const juce::Colour kBodyBottom{0xff1d1a16};
const juce::Colour kBodyRim{0xff120f0c};
constexpr float kPointerWidth = 2.0f;
constexpr float kPointerInset = 2.0f;    // from the body's edge
constexpr float kPointerLength = 0.32f;  // of the body's diameter
constexpr float kCapScale = 0.5f;        // pictures are stored at twice their size

void strokeArc(juce::Graphics& g, const VectorKnobGeometry& knob, float from, float to, juce::Colour colour) {
    juce::Path arc;
    const juce::Point<float> c = knob.centre();
    // Path arcs measure angles clockwise from the top, as the knob angles do, so these pass
    // through unchanged. The final true starts a new sub-path, without which a line would join the
    // arc to the path's start.
    arc.addCentredArc(c.x, c.y, knob.arcRadius, knob.arcRadius, 0, from, to, true);
    g.setColour(colour);
    g.strokePath(arc,
                 juce::PathStrokeType(knob.trackThickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void paintBody(juce::Graphics& g, const VectorKnobGeometry& knob) {
    const float b = knob.bodyDiameter;
    const juce::Rectangle<float> body = juce::Rectangle<float>(b, b).withCentre(knob.centre());
    g.setGradientFill(juce::ColourGradient(kBodyTop, body.getCentreX(), body.getY(), kBodyBottom, body.getCentreX(),
                                           body.getBottom(), false));
    g.fillEllipse(body);
    g.setColour(kBodyRim);
    g.drawEllipse(body, 1.0f);
}

void paintPointer(juce::Graphics& g, const VectorKnobGeometry& knob, float angle) {
    const float b = knob.bodyDiameter;
    juce::Path pointer;
    // The pointer is built upright around the origin, where negative y is up, so that the rotation
    // below turns it about the knob's centre before it is moved there.
    pointer.addRoundedRectangle(-kPointerWidth / 2, kPointerInset - b / 2, kPointerWidth, kPointerLength * b, 1.0f);
    const juce::Point<float> c = knob.centre();
    g.setColour(Palette::title);
    g.fillPath(pointer, juce::AffineTransform::rotation(angle).translated(c.x, c.y));
}

}  // namespace

// A 40 by 50 area gives d = 38 after a one-pixel margin on each side, a track 5.32 thick, an arc
// radius of 16.34 and a body 24.36 across.
VectorKnobGeometry vectorKnobGeometry(juce::Rectangle<float> area) {
    VectorKnobGeometry knob;
    const float d = std::min(area.getWidth(), area.getHeight()) - 2;
    const float r = d / 2;
    knob.square = {area.getX() + area.getWidth() / 2 - r, area.getY() + area.getHeight() / 2 - r, d, d};
    knob.trackThickness = std::max(kTrackShare * d, kMinTrack);
    // The stroke is centred on its path, so the radius is pulled in by half the thickness to keep
    // the track's outer edge on the square.
    knob.arcRadius = r - knob.trackThickness / 2;
    // In a very small area the minimum track can use up the whole diameter; the clamp then leaves
    // a body of size zero.
    knob.bodyDiameter = std::max(d - 2 * knob.trackThickness - 2 * kBodyGap, 0.0f);
    return knob;
}

float knobValueAngle(float sliderPos) { return sliderPos * 1.5f * kPi - 0.75f * kPi; }

KnobArc knobValueArc(float sliderPos, bool bipolar) {
    // At position 0.25 the value angle is -0.375 pi. A bipolar knob then draws from -0.375 pi to
    // 0, an ordinary one from -0.75 pi to -0.375 pi.
    const float start = bipolar ? 0.0f : kTravelStart;
    const float value = knobValueAngle(sliderPos);
    return {std::min(start, value), std::max(start, value)};
}

void paintVectorKnob(juce::Graphics& g, juce::Rectangle<float> area, float sliderPos, bool bipolar, bool enabled) {
    const VectorKnobGeometry knob = vectorKnobGeometry(area);
    strokeArc(g, knob, kTravelStart, kTravelEnd, Palette::track);
    const KnobArc value = knobValueArc(sliderPos, bipolar);
    // The arc is empty at position 0, or at 0.5 for a bipolar knob, and is then skipped.
    if (value.to > value.from) strokeArc(g, knob, value.from, value.to, enabled ? Palette::accent : Palette::faint);
    paintBody(g, knob);
    paintPointer(g, knob, knobValueAngle(sliderPos));
}

void paintCapKnob(juce::Graphics& g, const juce::Image& picture, juce::Point<float> capCentre, float sliderPos,
                  bool enabled) {
    if (!picture.isValid()) return;
    const juce::Point<float> opaqueCentre = opaqueArea(picture).toFloat().getCentre();
    // Scaling comes first, so the opaque centre is scaled too before it is subtracted. With that
    // centre at (60, 64) and the cap at (30, 40), the shift is (0, 8), which lands the centre on
    // (30, 40).
    const juce::AffineTransform base =
        juce::AffineTransform::scale(kCapScale).translated(capCentre - opaqueCentre * kCapScale);
    const float angle = (sliderPos - 0.5f) * 1.5f * kPi;
    const juce::AffineTransform turn = juce::AffineTransform::rotation(angle, capCentre.x, capCentre.y);
    const float alpha = enabled ? 1.0f : 0.5f;
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    g.setOpacity(alpha);
    const CapDotInfo& dot = capDotInfo(picture);
    if (!dot.found) {
        g.drawImageTransformed(picture, base.followedBy(turn));
        return;
    }
    // The clean image gets no turn, so shading painted into the cap stays put while the dot moves
    // around it.
    g.drawImageTransformed(dot.cleanImage, base);
    juce::Point<float> dotCentre(dot.dotX, dot.dotY);
    dotCentre.applyTransform(base.followedBy(turn));
    // The radius is in picture pixels and is halved by hand, because the transform above moves
    // just the dot's centre.
    const float r = dot.dotRadius / 2;
    g.setColour(dot.dotColour.withAlpha(alpha));
    g.fillEllipse(dotCentre.x - r, dotCentre.y - r, 2 * r, 2 * r);
}

}  // namespace lr8::gui
