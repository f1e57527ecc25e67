#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// A linear slider as the look draws it: where its thumb and track go.
struct LinearSliderState {
    juce::Rectangle<float> area;  // the slider's drawing area (x, y, width, height)
    float sliderPos = 0;          // the thumb's pixel position along the track
    bool vertical = false;
    bool enabled = true;
};

// A thin track with a round thumb; with `fill` the track is coloured in the
// thumb colour up to the thumb.
void paintTrackSlider(juce::Graphics& g, const LinearSliderState& slider, bool fill, juce::Colour thumbColour);

// Where the thumb picture of a "thumb" slider sits and how big it is, in the
// slider's own coordinates (`size` is the slider's). A vertical slider
// centres it on the slider position; the others place it by the value's
// proportion between the insets, lifted by `up`.
struct ThumbPlace {
    juce::Point<float> centre;
    float diameter = 0;
};
ThumbPlace thumbPlace(bool vertical, juce::Point<float> size, float sliderPos, double proportion, float inset,
                      float up);

// The slider thumb: a soft shadow, then the thumb picture with its opaque
// centre on `centre`, scaled so its opaque width is `diameter`; a drawn disc
// when the picture is missing.
void paintSliderThumb(juce::Graphics& g, juce::Point<float> centre, float diameter);
void paintSliderThumb(juce::Graphics& g, juce::Point<float> centre, float diameter, const juce::Image& picture);

}  // namespace lr8::gui
