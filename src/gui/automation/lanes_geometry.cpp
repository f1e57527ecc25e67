/*
 * Turns row shapes into rectangles and converts between pixels and step values. layoutLanes stacks
 * bars and rows from the top down, and its two rectangle lists run parallel to the rows passed in,
 * which lets an index from barAt or rowAt be used on the rows directly. The step geometry then
 * works within one row, given its top and the common row height.
 */
#include "gui/automation/lanes_geometry.h"

#include <algorithm>
#include <cmath>

namespace lr8::gui {

namespace {
constexpr int kFirstPattern = 1;
constexpr int kLastPattern = 16;
constexpr float kBadgePadding = 12.0f;
constexpr float kBadgeHeight = 16.0f;
constexpr float kBadgeMargin = 2.0f;
constexpr float kBadgeAbove = 19.0f;
constexpr float kBadgeBelow = 3.0f;
constexpr float kBadgeTopRoom = 3.0f;
constexpr int kRemoveRight = 22;
constexpr int kRemoveTop = 3;
constexpr int kRemoveSize = 14;

int patternEnd(double end, int fallback) {
    // Tested first because NaN and infinity have no integer value. The clamp below comes before
    // the cast for the same reason: 2.5 gives 3, 40 gives 16.
    if (!std::isfinite(end)) return fallback;
    return static_cast<int>(std::clamp(std::floor(end + 0.5), double{kFirstPattern}, double{kLastPattern}));
}

// Empty rectangles contain no point, so folded rows and rows without a bar are passed over, and
// the index still counts them.
template <typename Rectangles>
int firstHolding(const Rectangles& rectangles, juce::Point<int> point) {
    const auto it = std::find_if(rectangles.begin(), rectangles.end(),
                                 [point](const juce::Rectangle<int>& r) { return r.contains(point); });
    return it == rectangles.end() ? -1 : static_cast<int>(it - rectangles.begin());
}

}  // namespace

LanePatternRange lanePatternRange(double loopLo, double loopHi) {
    const int a = patternEnd(loopLo, kFirstPattern);
    const int b = patternEnd(loopHi, kLastPattern);
    return {std::min(a, b), std::max(a, b)};
}

int LanesLayout::barAt(juce::Point<int> point) const { return firstHolding(barBounds, point); }

int LanesLayout::rowAt(juce::Point<int> point) const { return firstHolding(rowBounds, point); }

LanesLayout layoutLanes(const std::vector<LaneRowShape>& rows, int width, int availableHeight, bool built) {
    const auto shown = std::count_if(rows.begin(), rows.end(), [](const LaneRowShape& row) { return !row.folded; });
    const auto laneCount = std::count_if(rows.begin(), rows.end(), [](const LaneRowShape& row) { return row.first; });
    LanesLayout layout;
    if (built && shown > 0) {
        // Four lanes of three rows in 600 pixels: (600 - 24 * 4) / 12 = 42 each. With 16 rows per
        // lane the share is 7, raised to 26, and the content outgrows the available height.
        const int share = (availableHeight - (lanes::kBarHeight + lanes::kLaneGap) * static_cast<int>(laneCount)) /
                          static_cast<int>(shown);
        layout.rowHeight = std::clamp(share, lanes::kMinRowHeight, lanes::kMaxRowHeight);
    }
    int y = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        juce::Rectangle<int> bar;
        if (rows[i].first) {
            // The bar is placed even when the lane is folded; the gap is left out above the first
            // one.
            bar = {0, i == 0 ? y : y + lanes::kLaneGap, width, lanes::kBarHeight};
            y = bar.getBottom();
        }
        juce::Rectangle<int> row;
        if (!rows[i].folded) {
            row = {0, y, width, layout.rowHeight};
            y += layout.rowHeight;
        }
        layout.barBounds.push_back(bar);
        layout.rowBounds.push_back(row);
    }
    layout.contentHeight = y;
    return layout;
}

int LaneStepGeometry::stepAt(double x) const { return columns().columnAt(x); }

double LaneStepGeometry::valueAt(double y, int rowTop) const {
    // The inset makes both extremes reachable inside the row: at height 54, 4 pixels down is 1, 27
    // is 0.5 and 50 is 0. valueY is the inverse.
    const double value = 1 - (y - rowTop - lanes::kRowInset) / (rowHeight - 2 * lanes::kRowInset);
    return std::clamp(value, 0.0, 1.0);
}

double LaneStepGeometry::valueY(double value, int rowTop) const {
    return rowTop + rowHeight - lanes::kRowInset - (rowHeight - 2 * lanes::kRowInset) * value;
}

juce::Rectangle<float> LaneStepGeometry::badgeBox(int rowTop, int step, double value, float textWidth) const {
    const float w = textWidth + kBadgePadding;
    float x = static_cast<float>(stepX(step + 0.5)) - w / 2;
    const float left = lanes::kStepLeft + kBadgeMargin;
    const float right = static_cast<float>(width) - w - kBadgeMargin;
    if (x < left) x = left;
    else if (x > right) x = right;
    const float yv = static_cast<float>(valueY(value, rowTop));
    // At height 54 a value of 0.5 lies 27 down and its badge starts at 8, above it. A value of 1
    // lies 4 down, leaving no room, so the badge starts at 7, below it.
    const float y = yv - kBadgeAbove < rowTop + kBadgeTopRoom ? yv + kBadgeBelow : yv - kBadgeAbove;
    return {x, y, w, kBadgeHeight};
}

juce::Rectangle<int> removeBox(juce::Rectangle<int> bar) {
    // Leaves 8 pixels to the right of the box and centres it in the bar's height of 20.
    return {bar.getRight() - kRemoveRight, bar.getY() + kRemoveTop, kRemoveSize, kRemoveSize};
}

}  // namespace lr8::gui
