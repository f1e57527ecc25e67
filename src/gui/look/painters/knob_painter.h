#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// Where the parts of a vector knob go in its area. Angles are in radians,
// clockwise from twelve o'clock; the travel is always 270 degrees.
struct VectorKnobGeometry {
    juce::Rectangle<float> square;  // the knob's square, centred in the area
    float trackThickness = 0;
    float arcRadius = 0;
    float bodyDiameter = 0;

    juce::Point<float> centre() const { return square.getCentre(); }
};

VectorKnobGeometry vectorKnobGeometry(juce::Rectangle<float> area);

// The angle of a slider position 0..1, from -135 to +135 degrees.
float knobValueAngle(float sliderPos);

// The value arc from its start to the value's angle, smaller angle first;
// from == to when nothing is drawn. Bipolar knobs start at the top.
struct KnobArc {
    float from = 0;
    float to = 0;
};
KnobArc knobValueArc(float sliderPos, bool bipolar);

// A vector knob: track arc, value arc, shaded body and pointer.
void paintVectorKnob(juce::Graphics& g, juce::Rectangle<float> area, float sliderPos, bool bipolar, bool enabled);

// A knob-cap picture (stored at twice its drawn size) with its opaque centre
// on `capCentre`, turned to the slider position: upright with only its dot
// turned when the picture has one, else turned whole. Half transparent when
// disabled; nothing for an invalid picture.
void paintCapKnob(juce::Graphics& g, const juce::Image& picture, juce::Point<float> capCentre, float sliderPos,
                  bool enabled);

}  // namespace lr8::gui
