/*
 * Computes the cauldron view's cell positions from fixed pixel constants and finds the cell under
 * a point. Drawing and hit testing go through the same bounds functions, so a moved constant
 * shifts the picture and its click area together.
 */
#include "gui/sequencer/twist/cauldron_geometry.h"

namespace lr8::gui {

namespace {

// Two blocks of four columns either side of the pot, two rows each.
constexpr int kLeftBlockX = 112;
constexpr int kRightBlockX = 548;
constexpr int kColumnStep = 46;
constexpr int kTopRowY = 38;
constexpr int kBottomRowY = 100;
constexpr int kCauldronGeometryCellWidth = 44;
constexpr int kCauldronGeometryCellHeight = 56;

}  // namespace

// Indices run along a row, then to the row below, then to the right block. Index 13 has column 1,
// so x = 548 + 46 = 594, and 13 % 8 = 5 puts it in the bottom row at y = 100.
juce::Point<int> CauldronGeometry::ingredientCentre(int index) {
    const int column = index % 4;
    const int x = (index < 8 ? kLeftBlockX : kRightBlockX) + kColumnStep * column;
    const int y = (index % 8) < 4 ? kTopRowY : kBottomRowY;
    return {x, y};
}

juce::Rectangle<int> CauldronGeometry::ingredientBounds(int index) {
    const juce::Point<int> c = ingredientCentre(index);
    // A cell is smaller than the steps between centres (44 against 46, 56 against 62), so
    // neighbours never overlap and a point lies in one cell at most.
    return {c.x - kCauldronGeometryCellWidth / 2, c.y - kCauldronGeometryCellHeight / 2, kCauldronGeometryCellWidth,
            kCauldronGeometryCellHeight};
}

std::vector<juce::Rectangle<float>> CauldronGeometry::reportLines() {
    std::vector<juce::Rectangle<float>> lines;
    juce::Rectangle<int> band = reportBounds();
    // removeFromTop shortens the local band on each turn, giving lines at y = 141, 153 and 165.
    for (int i = 0; i < kReportLines; ++i) lines.push_back(band.removeFromTop(kReportLineHeight).toFloat());
    return lines;
}

int CauldronGeometry::ingredientAt(juce::Point<int> point) {
    for (int i = 0; i < kIngredients; ++i) {
        if (ingredientBounds(i).contains(point)) return i;
    }
    return -1;
}

int CauldronGeometry::dishSlotAt(juce::Point<int> point, int filled) {
    // Stopping at the filled count keeps a click on an unfilled slot from naming an entry that
    // isn't there.
    for (int k = 0; k < filled; ++k) {
        if (dishSlotBounds(k).contains(point)) return k;
    }
    return -1;
}

}  // namespace lr8::gui
