/*
 * Chooses how each slider is drawn from the style properties set on the component, then hands the
 * job to a painter. A rotary slider becomes a knob-cap picture or a vector knob; a linear one
 * becomes a thumb alone or a track slider. Both methods only gather positions, flags and colours,
 * so shape and shading are settled in the painters.
 */
#include "gui/look/lyrane_look.h"

#include "gui/look/painters/knob_painter.h"
#include "gui/look/pictures/knob_pictures.h"
#include "gui/look/painters/slider_painter.h"
#include "gui/look/style_properties.h"

namespace lr8::gui {

// The framework's start and end angles are not used: the travel is always 270 degrees.
void LyraneLook::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float,
                                  juce::Slider& slider) {
    if (hasStyle(slider, StyleProperty::cap)) {
        const int kind = static_cast<int>(styleNumber(slider, StyleProperty::cap, 0));
        // The cap's centre comes from the slider's own properties, not from x, y, width and
        // height, so a slider without them has its cap centred on the component's origin.
        const juce::Point<float> centre(static_cast<float>(styleNumber(slider, StyleProperty::capX, 0)),
                                        static_cast<float>(styleNumber(slider, StyleProperty::capY, 0)));
        paintCapKnob(g, capPicture(kind), centre, sliderPos, slider.isEnabled());
        return;
    }
    paintVectorKnob(g, juce::Rectangle<int>(x, y, width, height).toFloat(), sliderPos,
                    hasStyle(slider, StyleProperty::bipolar), slider.isEnabled());
}

void LyraneLook::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float, float,
                                  juce::Slider::SliderStyle, juce::Slider& slider) {
    const bool vertical = slider.isVertical();
    if (hasStyle(slider, StyleProperty::thumb)) {
        // The proportion follows the slider's skew, so it can differ from a plain linear fraction
        // of the value.
        const ThumbPlace place = thumbPlace(vertical, slider.getLocalBounds().toFloat().getBottomRight(), sliderPos,
                                            slider.valueToProportionOfLength(slider.getValue()),
                                            static_cast<float>(styleNumber(slider, StyleProperty::thumbInset, 0)),
                                            static_cast<float>(styleNumber(slider, StyleProperty::thumbUp, 0)));
        paintSliderThumb(g, place.centre, place.diameter);
        return;
    }
    const LinearSliderState state{juce::Rectangle<int>(x, y, width, height).toFloat(), sliderPos, vertical,
                                  slider.isEnabled()};
    paintTrackSlider(g, state, hasStyle(slider, StyleProperty::fill), slider.findColour(juce::Slider::thumbColourId));
}

}  // namespace lr8::gui
