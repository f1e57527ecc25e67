#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// The XY field of a character pad inside the pad's bounds, with the two
// mappings between a dot position (-1..1 per axis, up positive) and pixels.
// The dot's centre stays kDotInset pixels inside every edge.
struct PadArea {
    static constexpr double kDotInset = 7;

    double left = 0, top = 0, width = 0, height = 0;

    // Below a 13-pixel name strip, one pixel of margin on each side.
    static PadArea of(int padWidth, int padHeight);

    double centreX() const { return left + width / 2; }
    double centreY() const { return top + height / 2; }
    // The position a mouse point gives, clamped to -1..1 on both axes.
    juce::Point<double> positionAt(juce::Point<double> mouse) const;
    // Where the dot of a position is drawn.
    juce::Point<double> dotCentre(juce::Point<double> position) const;

    // An axis label's box, moved aside where the dot would cover it: a label
    // of the top or bottom edge slides along it (to the dot's right, else its
    // left), a side label up or down, always inside `field`.
    static juce::Rectangle<float> labelBeside(juce::Rectangle<float> label, juce::Rectangle<float> dot,
                                              juce::Rectangle<float> field, bool alongTopOrBottom);
};

}  // namespace lr8::gui
