#pragma once

#include <algorithm>
#include <cmath>

namespace lr8::gui {

// Steps shown across a width: `count` equal columns side by side from x =
// `left`, together `width` wide. Every view that lays steps across its width
// composes one, so that painting, hit tests and the self-test's click points
// read the same columns.
struct StepColumns {
    double left = 0;
    double width = 0;
    int count = 16;

    // Columns whose centres run evenly from `firstCentre` to `lastCentre`
    // (views that spread their cells between two margins).
    static StepColumns spread(double firstCentre, double lastCentre, int count = 16) {
        const double pitch = (lastCentre - firstCentre) / (count - 1);
        return {firstCentre - pitch / 2, pitch * count, count};
    }

    double pitch() const { return width / count; }
    // The x of a position along the columns: column c's left edge is
    // position c, its centre c + 0.5, the right edge of the last one `count`.
    double xAt(double position) const { return left + position * pitch(); }
    double edgeX(int column) const { return xAt(column); }
    double centreX(int column) const { return xAt(column + 0.5); }
    // The position under x, fractional and unclamped: the inverse of xAt.
    double positionAt(double x) const { return (x - left) / pitch(); }
    // The column under x, held to 0..count - 1: left of the columns is the
    // first, right of them the last; with no width, the first.
    int columnAt(double x) const {
        const double column = std::floor(positionAt(x));
        if (!std::isfinite(column)) return 0;
        return static_cast<int>(std::clamp(column, 0.0, count - 1.0));
    }
};

}  // namespace lr8::gui
