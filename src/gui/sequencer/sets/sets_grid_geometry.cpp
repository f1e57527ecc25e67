/*
 * Turns a point on the pattern sets grid into a cell, and a held press into the kind of drop its
 * release makes. cellAt finds the cell, pressOn starts a drag from it, and dropKind judges the
 * release, asking isValidDrop on the way. The functions keep no state of their own: pressOn starts
 * with moved false, so the caller must set it before dropKind gives anything but None.
 */
#include "gui/sequencer/sets/sets_grid_geometry.h"

namespace lr8::gui {
namespace {

struct CellShape {
    double w, h, corner;
};
// Indexed by SetRow. A corner of half the height rounds the ends fully: 27.5 / 2 = 13.75 makes the
// circle, 20 / 2 = 10 the pill; the last row's 5 leaves straight sides.
constexpr std::array<CellShape, kSetRows> kCellShapes = {{{27.5, 27.5, 13.75}, {33, 20, 10}, {33, 20, 5}}};

const CellShape& shapeOf(SetRow row) { return kCellShapes[static_cast<std::size_t>(row)]; }

}  // namespace

SetRow setRowOf(const std::string& name) {
    if (name == model::kSetWords[1]) return SetRow::Captured;
    if (name == model::kSetWords[2]) return SetRow::Build;
    return SetRow::Original;
}

RollRect SetsGridGeometry::cellRect(GridCell cell) const {
    const CellShape& shape = shapeOf(cell.row);
    const double cx = colCentre(cell.col), cy = kRowCentres[static_cast<std::size_t>(cell.row)];
    return {cx - shape.w / 2, cy - shape.h / 2, shape.w, shape.h};
}

double SetsGridGeometry::cellCorner(SetRow row) { return shapeOf(row).corner; }

std::optional<GridCell> SetsGridGeometry::cellAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return std::nullopt;
    // Each boundary is the midpoint of two row centres, (17.75 + 47.9) / 2 = 32.825, so comparing
    // y gives the nearest row. A y of 32 is ORIGINAL, 33 is CAPTURED.
    const SetRow row = y < kRowBoundary1 ? SetRow::Original : y < kRowBoundary2 ? SetRow::Captured : SetRow::Build;
    return GridCell{row, columns().columnAt(x)};
}

SetsDrag pressOn(GridCell cell, bool used, bool alt) {
    return {cell, alt, false, !used || (alt && cell.row != SetRow::Original)};
}

bool isValidDrop(const SetsDrag& drag, GridCell target) {
    if (drag.alt) return target.row == SetRow::Original && target.col != drag.source.col;
    // A change of row needs no change of column; only a source in BUILD is kept to its own row.
    if (target.row != drag.source.row) return drag.source.row != SetRow::Build;
    return target.col != drag.source.col;
}

SetsDropKind dropKind(const SetsDrag& drag, std::optional<GridCell> target) {
    // The target is tested for presence before isValidDrop dereferences it.
    if (!drag.moved || drag.blocked || !target || !isValidDrop(drag, *target)) return SetsDropKind::None;
    if (drag.alt) return SetsDropKind::Swap;
    if (target->row == SetRow::Build && drag.source.row != SetRow::Build) return SetsDropKind::PlaceInBuild;
    return SetsDropKind::Copy;
}

}  // namespace lr8::gui
