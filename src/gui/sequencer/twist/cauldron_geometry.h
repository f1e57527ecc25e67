#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

namespace lr8::gui {

// Where the cauldron view draws and takes clicks, in its own 877 x 186
// coordinates: sixteen ingredient cells in two blocks of two rows, the pot
// between them with its five dish slots, and under all of them the report
// band. Pure arithmetic.
struct CauldronGeometry {
    static constexpr int kIngredients = 16;
    static constexpr int kDishSlots = 5;
    static constexpr int kWidth = 877;
    // The shelves and the pot take 141; the report of a full pot, several
    // ingredients' sentences, needs three lines of a readable font under them.
    static constexpr int kReportLines = 3;
    static constexpr int kReportLineHeight = 12;
    static constexpr int kHeight = 141 + kReportLines * kReportLineHeight + 9;

    // The picture cell of ingredient 0..15: 44 x 56 around its centre.
    static juce::Point<int> ingredientCentre(int index);
    static juce::Rectangle<int> ingredientBounds(int index);
    // The pot's picture and the drop area of a drag.
    static juce::Rectangle<int> potBounds() { return {318, 8, 160, 131}; }
    static juce::Rectangle<int> glowBounds() { return {314, 4, 168, 139}; }
    // What the 20 Hz timer repaints: the pot and its glow.
    static juce::Rectangle<int> potRepaintBounds() { return {316, 6, 164, 135}; }
    // The small picture of the k-th ingredient in the pot.
    static juce::Rectangle<int> dishSlotBounds(int k) { return {332 + 27 * k, 88, 24, 24}; }
    // The report band across the panel under the pot, and its lines in reading order.
    static juce::Rectangle<int> reportBounds() { return {18, 141, 841, kReportLines * kReportLineHeight}; }
    static std::vector<juce::Rectangle<float>> reportLines();
    // The picture that follows the mouse during a drag.
    static juce::Rectangle<int> draggedBounds(juce::Point<int> at) { return {at.x - 26, at.y - 32, 52, 64}; }

    // The first cell, in index order, that contains the point; -1 for none.
    static int ingredientAt(juce::Point<int> point);
    // The first of the `filled` dish slots that contains the point; -1 for none.
    static int dishSlotAt(juce::Point<int> point, int filled);
};

}  // namespace lr8::gui
