/*
 * Works out the generator overlay's rectangles from sizes alone, keeping no state and touching no
 * component. The panel is centred first, then its padded inside is cut into rows from the top
 * down, and whatever height remains becomes the list. The grid code splits that list into cells in
 * row order, and the hit test returns a position in the same order, so an index it finds is the
 * variation's own.
 */
#include "gui/overlays/gen_overlay_geometry.h"

#include <algorithm>

namespace lr8::gui {

namespace {

constexpr int kPageMargin = 40;  // the page stays visible around the panel
constexpr int kMaxPanelWidth = 980;
constexpr int kMaxPanelHeight = 640;
constexpr int kPadding = 18;
constexpr int kSliderWidth = 420;
constexpr int kColumns = 4;
constexpr int kCellGap = 8;
constexpr int kMaxCellHeight = 110;

// Strips taken from the top of what is left, never more than is left.
class Strips {
public:
    explicit Strips(juce::Rectangle<int> area) : left_(area) {}
    juce::Rectangle<int> take(int height) { return left_.removeFromTop(std::min(height, left_.getHeight())); }
    juce::Rectangle<int> rest() const { return left_; }

private:
    juce::Rectangle<int> left_;
};

}  // namespace

GenOverlayLayout genOverlayLayout(int width, int height) {
    GenOverlayLayout layout;
    const int panelWidth = std::min(width - kPageMargin, kMaxPanelWidth);
    const int panelHeight = std::min(height - kPageMargin, kMaxPanelHeight);
    layout.panel = {(width - panelWidth) / 2, (height - panelHeight) / 2, panelWidth, panelHeight};
    // A panel smaller than its padding would give negative sides, so both stop at zero and the
    // strips come out empty.
    Strips strips({layout.panel.getX() + kPadding, layout.panel.getY() + kPadding,
                   std::max(panelWidth - 2 * kPadding, 0), std::max(panelHeight - 2 * kPadding, 0)});
    strips.take(30);  // the title, painted
    layout.partRow = strips.take(30);
    strips.take(10);
    layout.valence = strips.take(26).withWidth(std::min(kSliderWidth, layout.partRow.getWidth()));
    strips.take(4);
    layout.energy = strips.take(26).withWidth(layout.valence.getWidth());
    strips.take(10);
    layout.actionRow = strips.take(32);
    strips.take(6);
    layout.status = strips.take(20);
    strips.take(8);
    // The fixed strips above use 202 pixels, so a full panel leaves 640 - 36 - 202 = 402 for the
    // list.
    layout.list = strips.rest();
    return layout;
}

std::vector<juce::Rectangle<int>> variationCells(juce::Rectangle<int> list, int n) {
    std::vector<juce::Rectangle<int>> cells;
    if (n <= 0) return cells;
    const int columns = std::min(n, kColumns);
    const int rows = (n + columns - 1) / columns;
    // Columns have one gap fewer than their count, hence the gap added back. Six cells in a 944 by
    // 402 list give 4 columns and 2 rows, each (944 - 24) / 4 = 230 wide; the height (402 - 8) / 2
    // = 197 is capped at 110.
    const int width = (list.getWidth() - kCellGap * columns + kCellGap) / columns;
    const int height = std::min((list.getHeight() - kCellGap * rows + kCellGap) / std::max(rows, 1), kMaxCellHeight);
    for (int i = 0; i < n; ++i) {
        cells.emplace_back(list.getX() + (i % columns) * (width + kCellGap),
                           list.getY() + (i / columns) * (height + kCellGap), width, height);
    }
    return cells;
}

int cellAt(const std::vector<juce::Rectangle<int>>& cells, juce::Point<int> point) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].contains(point)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace lr8::gui
