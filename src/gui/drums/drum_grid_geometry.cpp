/*
 * Holds the drum grid's layout in one place, both for painting and for finding what lies under the
 * mouse. Rows are 25 pixels high from y = 8, while step positions across come from columns, which
 * spreads the steps by stepPitch. Hit areas are kept apart from the drawn shapes and are somewhat
 * larger for buttons and cells.
 */
#include "gui/drums/drum_grid_geometry.h"

#include <algorithm>
#include <cmath>

#include "model/player/play_direction.h"

namespace lr8::gui {

namespace {
constexpr float kButtonSide = 17.0f;
constexpr float kCellWidth = 38.0f;
constexpr float kCellHeight = 19.0f;
constexpr double kFirstCellX = 125;
constexpr float kKnobX = 64.75f;
constexpr float kKnobRadius = 15.0f;
constexpr float kMuteLeft = 7.5f;
constexpr float kMuteRight = 28.5f;
constexpr float kSoloLeft = 28.0f;
constexpr float kSoloRight = 49.0f;
constexpr int kRowHeight = 25;
constexpr int kTop = 8;
constexpr int kColumnHeight = 275;

// Needs y of at least kTop, which the callers check first. y = 33 gives lane 1, and a y below the
// last row counts as the last lane.
int rowOf(int y) { return std::min((y - kTop) / kRowHeight, DrumGridGeometry::kLanes - 1); }

bool inButtonRow(int lane, int y) {
    const double top = DrumGridGeometry::rowTop(lane);
    // Two pixels more than the drawn button above and below, which spans top + 4 to top + 21.
    return y >= top + 2 && y <= top + 23;
}

}  // namespace

juce::Rectangle<float> DrumGridGeometry::muteButton(int lane) {
    return {9.5f, static_cast<float>(rowTop(lane)) + 4, kButtonSide, kButtonSide};
}

juce::Rectangle<float> DrumGridGeometry::soloButton(int lane) {
    return {30.0f, static_cast<float>(rowTop(lane)) + 4, kButtonSide, kButtonSide};
}

juce::Point<float> DrumGridGeometry::knobCentre(int lane) { return {kKnobX, static_cast<float>(rowTop(lane)) + 11.75f}; }

StepColumns DrumGridGeometry::columns() const { return {kFirstCellX, kSteps * stepPitch(), kSteps}; }

juce::Rectangle<float> DrumGridGeometry::cell(int lane, int step) const {
    return {static_cast<float>(columns().edgeX(step)), static_cast<float>(rowTop(lane)) + 3, kCellWidth, kCellHeight};
}

juce::Rectangle<float> DrumGridGeometry::playColumn(double playStep) const {
    // Two pixels wider than a cell on each side, so the column frames the playing step.
    return {static_cast<float>(columns().xAt(playStep) - 2), static_cast<float>(kTop), kCellWidth + 4,
            static_cast<float>(kColumnHeight)};
}

std::optional<DrumGridGeometry::CellHit> DrumGridGeometry::cellAt(int x, int y) const {
    const double sw = stepPitch();
    // The area reaches 2 pixels beyond the first and last cells; 123 is kFirstCellX - 2.
    if (y < kTop || x < 123 || x > sw * 15 + kFirstCellX + kCellWidth + 2) return std::nullopt;
    return CellHit{rowOf(y), columns().columnAt(x)};
}

DrumGridGeometry::Hit DrumGridGeometry::hitTest(int x, int y) const {
    if (y < kTop) return {};
    const int lane = rowOf(y);
    if (inButtonRow(lane, y)) {
        // The two button ranges overlap between 28 and 28.5, so x = 28 goes to mute because it is
        // tested first.
        if (x >= kMuteLeft && x <= kMuteRight) return {Target::mute, lane, -1};
        if (x >= kSoloLeft && x <= kSoloRight) return {Target::solo, lane, -1};
    }
    if (knobCentre(lane).getDistanceFrom(juce::Point<float>(static_cast<float>(x), static_cast<float>(y))) <
        kKnobRadius)
        return {Target::knob, lane, -1};
    if (const auto hit = cellAt(x, y)) return {Target::cell, hit->lane, hit->step};
    return {};
}

bool isStepInRange(int step, double start, double length) {
    // Walks the pattern's steps from start and compares in the model's count from 1, so cell 4
    // matches when shiftStep gives 5. A length of 0 or less puts no step in range.
    for (int k = 0; k < length; ++k)
        if (model::shiftStep(start, k) == step + 1) return true;
    return false;
}

}  // namespace lr8::gui
