#pragma once

#include <array>
#include <optional>
#include <string>

#include "gui/sequencer/roll_geometry.h"
#include "model/kinds.h"

namespace lr8::gui {

// The three pattern sets by grid row, with the names the application object
// takes: ORIGINAL, CAPTURED, BUILD.
enum class SetRow : int { Original = 0, Captured = 1, Build = 2 };
inline constexpr int kSetRows = 3;
inline const char* rowSetName(SetRow row) { return model::kSetWords[static_cast<std::size_t>(row)]; }
// "cap" 1, "build" 2, anything else 0.
SetRow setRowOf(const std::string& name);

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
    static constexpr double kMargin = 16.5;          // first column centre

    int width = 0;
    int height = 0;

    double spacing() const { return (width - 2 * kMargin) / 15; }
    double colCentre(int col) const { return spacing() * col + kMargin; }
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
