#pragma once

#include <vector>

#include "gui/kit/step_columns.h"
#include "gui/sequencer/editors/drawn_note.h"

namespace lr8::gui {

// What a point of the piano roll's grid hits: the note drawn on top there
// (index into the list, -1 for none) and whether it is the note's size handle.
struct RollHit {
    int index = -1;
    bool nearEnd = false;
    bool hitsNote() const { return index >= 0; }
};

struct RollRect {
    double x = 0, y = 0, w = 0, h = 0;
};

// The piano roll's pixel arithmetic: one row of 12 px per semitone under a
// key column, sixteen step columns from x 34. Shared by painting, the mouse
// handlers and the velocity lane, which lines its bars up with these columns.
struct RollGeometry {
    static constexpr int kGridX = 34;       // the note grid starts here
    static constexpr int kKeyWidth = 32;    // keys are drawn in x 0..32
    static constexpr int kRowHeight = 12;
    static constexpr int kLowestPitch = 12;
    static constexpr int kHighestPitch = 96;
    static constexpr double kLastStep = 15.999;
    // A note wider than this has a size handle over its last 0.3 step.
    static constexpr double kHandleMinWidth = 12;
    static constexpr double kHandleSteps = 0.3;

    int width = 0;
    int height = 0;
    int topPitch = 74;  // MIDI pitch of the top row

    int rows() const;
    // The sixteen step columns right of the keys.
    StepColumns columns() const { return {kGridX, static_cast<double>(width - kGridX), 16}; }
    double colW() const { return columns().pitch(); }
    // The smallest top pitch that keeps the bottom row at pitch 12 or above.
    int minTop() const;
    int clampTop(int top) const;

    double xOfStep(double step) const { return columns().xAt(step); }
    // Fractional step under x, unclamped (the hit test's reading).
    double stepPosition(double x) const { return columns().positionAt(x); }
    // The step a press at x draws at: 0..15.999.
    double pressStep(double x) const;
    // The pitch of the row under y, held to 12..96.
    int pitchAt(int y) const;
    // Row of a drawn pitch (0 = top); may lie outside 0..rows() - 1.
    int rowOf(double displayPitch) const { return topPitch - static_cast<int>(displayPitch); }
    bool rowVisible(int row) const { return row >= 0 && row < rows(); }
    bool inKeyColumn(int x) const { return x < kGridX; }
    // The body of a note drawn in a row.
    RollRect noteRect(const model::Note& note, int row) const;

    // The note on top under (x, y): the last one in the list wins.
    RollHit noteAt(const std::vector<DrawnNote>& notes, int x, int y) const;

    // The wheel moves the window by two semitones.
    int wheeled(bool up) const { return clampTop(topPitch + (up ? 2 : -2)); }
    // Where a newly shown pattern's window starts: four rows above its
    // highest note, 66 for an empty pattern.
    int placedTop(const std::vector<DrawnNote>& notes) const;
};

// Whether 1-based step (1..16) plays within the loop window that starts at
// loopStart and runs loopLength steps, wrapping within 1..16.
bool stepInLoop(double loopStart, double loopLength, int step);

}  // namespace lr8::gui
