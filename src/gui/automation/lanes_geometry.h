#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "gui/kit/step_columns.h"

namespace lr8::gui {

// The pixel arithmetic of the automation lanes view, shared by its layout,
// painting and mouse handling. Every lane has a title bar and, unless folded,
// one row per pattern of the LOOP range; a row holds a name cell on the left
// and sixteen step columns from x 170 to the right edge.
namespace lanes {
inline constexpr int kNameWidth = 164;
inline constexpr int kStepLeft = 170;
inline constexpr int kSteps = 16;
inline constexpr int kBarHeight = 20;
inline constexpr int kLaneGap = 4;
inline constexpr int kMinRowHeight = 26;
inline constexpr int kMaxRowHeight = 54;
// Above and below a row's drawn values.
inline constexpr int kRowInset = 4;
}  // namespace lanes

// The patterns the rows cover, lo <= hi, both 1..16.
struct LanePatternRange {
    int lo = 1;
    int hi = 16;
    bool operator==(const LanePatternRange&) const = default;
};

// The LOOP range as the model's own setter would store it: both ends rounded
// half up and clamped to 1..16, swapped when lo lies above hi, so a session
// that carries them the wrong way round still shows its rows. Ends that are
// not numbers fall back to the whole range.
LanePatternRange lanePatternRange(double loopLo, double loopHi);

// What the layout needs of one row.
struct LaneRowShape {
    bool first = false;   // the row carries its lane's bar
    bool folded = false;  // its lane is folded
};

struct LanesLayout {
    int rowHeight = lanes::kMaxRowHeight;
    std::vector<juce::Rectangle<int>> rowBounds;  // empty for a folded lane's rows
    std::vector<juce::Rectangle<int>> barBounds;  // empty but for a lane's first row
    int contentHeight = 0;

    // Index of the first row whose bar / rectangle holds the point, else -1.
    int barAt(juce::Point<int> point) const;
    int rowAt(juce::Point<int> point) const;
};

// Rows share what the available height leaves after the bars, between 26
// and 54 pixels each; before the first build every row is 54 high.
LanesLayout layoutLanes(const std::vector<LaneRowShape>& rows, int width, int availableHeight, bool built);

// Mapping between the mouse and step values inside rows of one height.
struct LaneStepGeometry {
    int width = 0;
    int rowHeight = lanes::kMaxRowHeight;

    StepColumns columns() const {
        return {lanes::kStepLeft, static_cast<double>(width - lanes::kStepLeft), lanes::kSteps};
    }
    double stepWidth() const { return columns().pitch(); }
    double stepX(double step) const { return columns().xAt(step); }
    // The step column under x, clamped to 0..15.
    int stepAt(double x) const;
    // The value at y in the row whose top is rowTop, clamped to 0..1.
    double valueAt(double y, int rowTop) const;
    // Where a value stands in that row.
    double valueY(double value, int rowTop) const;
    // The value badge of a text `textWidth` wide: above the value, below it
    // near the row's top, never past the step area's edges.
    juce::Rectangle<float> badgeBox(int rowTop, int step, double value, float textWidth) const;
};

// The × of a lane's bar.
juce::Rectangle<int> removeBox(juce::Rectangle<int> bar);

}  // namespace lr8::gui
