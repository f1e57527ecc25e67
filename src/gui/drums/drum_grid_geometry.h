#pragma once

#include <optional>

#include <juce_graphics/juce_graphics.h>

#include "gui/kit/step_columns.h"

namespace lr8::gui {

// Where things are on the drum grid: eleven lane rows, each with a mute and a
// solo button and an echo-send knob at its head, then sixteen step cells.
// Shared by the grid's painting and its mouse handlers. Coordinates are the
// grid's own; lanes 0..10, steps 0..15.
struct DrumGridGeometry {
    static constexpr int kLanes = 11;
    static constexpr int kSteps = 16;

    explicit DrumGridGeometry(int width) : width(width) {}

    // The horizontal pitch of the step cells.
    double stepPitch() const { return (width - 174) / 15.0; }
    // The step columns: column s starts where cell s does, and a cell is
    // narrower than its column (the gap right of it belongs to it).
    StepColumns columns() const;
    static double rowTop(int lane) { return 25.0 * lane + 8; }

    static juce::Rectangle<float> muteButton(int lane);
    static juce::Rectangle<float> soloButton(int lane);
    static juce::Point<float> knobCentre(int lane);
    juce::Rectangle<float> cell(int lane, int step) const;
    juce::Rectangle<float> playColumn(double playStep) const;

    struct CellHit {
        int lane;
        int step;
    };
    // The cell under a point; the gap right of a cell belongs to that cell.
    std::optional<CellHit> cellAt(int x, int y) const;

    // What a press at (x, y) lands on, tested in this order: mute, solo,
    // send knob, cell. The lane of the buttons and the knob is the row of the
    // press.
    enum class Target { none, mute, solo, knob, cell };
    struct Hit {
        Target target = Target::none;
        int lane = -1;
        int step = -1;
    };
    Hit hitTest(int x, int y) const;

    int width;
};

// Whether step s (0..15) lies in the window of `length` steps from `start`
// (1..16), wrapping past 16.
bool isStepInRange(int step, double start, double length);

}  // namespace lr8::gui
