#pragma once

#include <array>
#include <optional>
#include <string>

#include "gui/kit/step_columns.h"
#include "gui/sequencer/editors/roll_geometry.h"
#include "model/kinds.h"

namespace lr8::gui {

// The three pattern sets by grid row, with the names the application object
// takes: ORIGINAL, CAPTURED, BUILD.
enum class SetRow : int { Original = 0, Captured = 1, Build = 2 };
inline constexpr int kSetRows = 3;
inline const char* rowSetName(SetRow row) { return model::kSetWords[static_cast<std::size_t>(row)]; }
// CAPTURED's name gives row 1, BUILD's row 2, anything else row 0.
SetRow setRowOf(const std::string& name);

// The grid's sixteen columns on a width: centres spread from 16.5 px inside
// the left edge to 16.5 px inside the right one. The loop bar below the grid
// lies on the same columns, so its handles sit under the grid's cells.
inline StepColumns setsGridColumns(int width) {
    constexpr double kMargin = 16.5;
    return StepColumns::spread(kMargin, width - kMargin);
}

struct GridCell {
    SetRow row = SetRow::Original;
    int col = 0;  // 0..15
    bool operator==(const GridCell&) const = default;
};

// The pattern sets grid's pixel arithmetic: row centres at fixed heights,
// sixteen column centres spread over the width (the loop bar uses the same
// columns). Every point inside the grid maps to the nearest cell.
struct SetsGridGeometry {
    static constexpr std::array<double, kSetRows> kRowCentres = {17.75, 47.9, 73.9};
    static constexpr double kRowBoundary1 = 32.825;  // between ORIGINAL and CAPTURED
    static constexpr double kRowBoundary2 = 60.9;    // between CAPTURED and BUILD

    int width = 0;
    int height = 0;

    StepColumns columns() const { return setsGridColumns(width); }
    double spacing() const { return columns().pitch(); }
    double colCentre(int col) const { return columns().centreX(col); }
    // A cell's rectangle and corner: ORIGINAL circles, CAPTURED and BUILD pills.
    RollRect cellRect(GridCell cell) const;
    static double cellCorner(SetRow row);
    std::optional<GridCell> cellAt(int x, int y) const;
};

// A press held on the grid, from the press to the release.
struct SetsDrag {
    GridCell source;
    bool alt = false;
    bool moved = false;
    bool blocked = false;  // nothing moves from here (empty cell, or ALT off ORIGINAL)
};

// What a press on a cell holds: blocked on an empty cell, and with ALT on
// CAPTURED or BUILD (only ORIGINAL swaps).
SetsDrag pressOn(GridCell cell, bool used, bool alt);

// Whether a moved drag may drop on a cell: with ALT another ORIGINAL column;
// without, any other row while the source is ORIGINAL or CAPTURED, or another
// column of the source's own row.
bool isValidDrop(const SetsDrag& drag, GridCell target);

// The model call a release makes.
enum class SetsDropKind { None, Swap, PlaceInBuild, Copy };
SetsDropKind dropKind(const SetsDrag& drag, std::optional<GridCell> target);

}  // namespace lr8::gui
