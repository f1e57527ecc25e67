/*
 * Draws linear sliders in two styles. paintTrackSlider handles one style whole, laying down the
 * rail, then the optional coloured part, then a plain disc on top. For the picture style,
 * thumbPlace turns slider state into a centre and diameter in the form paintSliderThumb takes, and
 * that function paints a shadow with the picture, or a substitute disc, over it.
 */
#include "gui/look/painters/slider_painter.h"

#include <algorithm>

#include "gui/look/pictures/knob_pictures.h"
#include "gui/look/pictures/opaque_area.h"
#include "gui/look/palette.h"

namespace lr8::gui {

namespace {

constexpr float kTrackThickness = 3.0f;
constexpr float kTrackCorner = 1.5f;
constexpr float kFillAlpha = 0.6f;
constexpr float kThumbDiameter = 11.0f;
constexpr float kVerticalPictureThumb = 20.0f;
constexpr float kPictureThumb = 13.5f;
constexpr float kShadowAlpha = 0.16f;
constexpr float kShadowDrop = 1.4f;
constexpr int kDiscEntry = 7;
constexpr int kInnerDiscEntry = 14;
constexpr float kInnerDiscInset = 0.27f;  // of the diameter, on each side

}  // namespace

void paintTrackSlider(juce::Graphics& g, const LinearSliderState& s, bool fill, juce::Colour thumbColour) {
    const juce::Rectangle<float>& a = s.area;
    const float half = kTrackThickness / 2;
    const juce::Rectangle<float> track =
        s.vertical ? juce::Rectangle<float>(a.getCentreX() - half, a.getY(), kTrackThickness, a.getHeight())
                   : juce::Rectangle<float>(a.getX(), a.getCentreY() - half, a.getWidth(), kTrackThickness);
    g.setColour(Palette::track);
    g.fillRoundedRectangle(track, kTrackCorner);
    if (fill) {
        // Only one edge moves: a vertical fill runs from the thumb down to the bottom, a
        // horizontal one from the left end to the thumb.
        const juce::Rectangle<float> filled = s.vertical ? track.withTop(s.sliderPos) : track.withRight(s.sliderPos);
        g.setColour(thumbColour.withAlpha(kFillAlpha));
        g.fillRoundedRectangle(filled, kTrackCorner);
    }
    const juce::Point<float> thumb =
        s.vertical ? juce::Point<float>(a.getCentreX(), s.sliderPos) : juce::Point<float>(s.sliderPos, a.getCentreY());
    g.setColour(s.enabled ? thumbColour : Palette::faint);
    g.fillEllipse(juce::Rectangle<float>(kThumbDiameter, kThumbDiameter).withCentre(thumb));
}

ThumbPlace thumbPlace(bool vertical, juce::Point<float> size, float sliderPos, double proportion, float inset,
                      float up) {
    if (vertical) return {{size.x / 2, sliderPos}, kVerticalPictureThumb};
    // Maps the proportion onto the span between the insets, without clamping it: size.x 100, inset
    // 10 and proportion 0.25 give 10 + 0.25 * 80 = 30.
    const float x = inset + static_cast<float>(proportion) * (size.x - 2 * inset);
    return {{x, size.y / 2 - up}, kPictureThumb};
}

void paintSliderThumb(juce::Graphics& g, juce::Point<float> centre, float diameter) {
    paintSliderThumb(g, centre, diameter, sliderThumbPicture());
}

void paintSliderThumb(juce::Graphics& g, juce::Point<float> centre, float d, const juce::Image& picture) {
    g.setColour(juce::Colours::black.withAlpha(kShadowAlpha));
    g.fillEllipse(centre.x - d / 2 - 0.5f, centre.y + kShadowDrop - d / 2 - 0.5f, d + 1, d + 1);
    if (picture.isValid()) {
        g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        // Images are drawn with the current colour's opacity, so without this reset the picture
        // would inherit the shadow's 0.16.
        g.setOpacity(1.0f);
        const juce::Rectangle<float> opaque = opaqueArea(picture).toFloat();
        // An opaque part 40 wide drawn at diameter 20 gives scale 0.5. The shift below is taken
        // after scaling, so the opaque centre, not the image centre, lands on `centre`.
        const float scale = d / opaque.getWidth();
        g.drawImageTransformed(picture,
                               juce::AffineTransform::scale(scale).translated(centre - opaque.getCentre() * scale));
        return;
    }
    const LightPalette& light = lightPalette();
    g.setColour(light[kDiscEntry]);
    g.fillEllipse(juce::Rectangle<float>(d, d).withCentre(centre));
    // Insetting 0.27 on both sides leaves 46 % of the diameter: 9.2 for a disc of 20.
    const float inner = std::max(d - 2 * kInnerDiscInset * d, 0.0f);
    g.setColour(light[kInnerDiscEntry]);
    g.fillEllipse(juce::Rectangle<float>(inner, inner).withCentre(centre));
}

}  // namespace lr8::gui
