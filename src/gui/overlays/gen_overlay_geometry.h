#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// Where the generator overlay puts things, for a component of a given size:
// the centred panel and, from its top down, the rows of controls and the
// variation list.
struct GenOverlayLayout {
    juce::Rectangle<int> panel;
    juce::Rectangle<int> partRow;  // the part buttons, left to right
    juce::Rectangle<int> valence;  // the SAD - HAPPY slider
    juce::Rectangle<int> energy;   // the CALM - ENERGY slider
    juce::Rectangle<int> actionRow;
    juce::Rectangle<int> status;
    juce::Rectangle<int> list;  // the variation grid
};

GenOverlayLayout genOverlayLayout(int width, int height);

// The cells of n variations in the list, in row order: up to four columns,
// rows as many as needed, at most 110 high.
std::vector<juce::Rectangle<int>> variationCells(juce::Rectangle<int> list, int n);

// The first cell containing the point, -1 for none.
int cellAt(const std::vector<juce::Rectangle<int>>& cells, juce::Point<int> point);

}  // namespace lr8::gui
