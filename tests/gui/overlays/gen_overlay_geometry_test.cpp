/*
 * Checks the overlay's arithmetic on plain rectangles, without building a component: first the
 * strips of the panel, then the cells that fill the list strip, then which cell a point falls in.
 * The 924 x 402 list of the 1000 x 700 case is reused for the cells, so the numbers of the tests
 * fit together.
 */
#include "gui/overlays/gen_overlay_geometry.h"

#include <gtest/gtest.h>

namespace lr8::gui {
namespace {

using Rect = juce::Rectangle<int>;

TEST(GenOverlayLayout, ThePanelCentresAndTheListTakesWhatTheRowsLeave) {
    const struct Case {
        int width, height;
        Rect panel, list, partRow, actionRow;
    } cases[] = {
        {1000, 700, {20, 30, 960, 640}, {38, 250, 924, 402}, {38, 78, 924, 30}, {38, 184, 924, 32}},
        {1920, 1080, {470, 220, 980, 640}, {488, 440, 944, 402}, {488, 268, 944, 30}, {488, 374, 944, 32}},
        // Too small for every row: the strips run out and the list is empty.
        {300, 200, {20, 20, 260, 160}, {38, 162, 224, 0}, {38, 68, 224, 30}, {38, 162, 224, 0}},
    };
    // The panel takes at most 980 x 640 and leaves at least 20 on each side: a width of 1000 gives
    // 960, at x 20. Its contents sit 18 further in, at 38.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const GenOverlayLayout layout = genOverlayLayout(c.width, c.height);
        EXPECT_EQ(layout.panel, c.panel);
        EXPECT_EQ(layout.list, c.list);
        EXPECT_EQ(layout.partRow, c.partRow);
        EXPECT_EQ(layout.actionRow, c.actionRow);
    }
    const GenOverlayLayout layout = genOverlayLayout(1000, 700);
    EXPECT_EQ(layout.valence, Rect(38, 118, 420, 26));
    EXPECT_EQ(layout.energy, Rect(38, 148, 420, 26));
    EXPECT_EQ(layout.status, Rect(38, 222, 924, 20));
}

TEST(VariationCells, FourColumnsRowsAsNeededAtMost110High) {
    const Rect list(38, 250, 924, 402);
    const struct Case {
        int n;
        std::size_t cells;
        Rect first, last;
    } cases[] = {
        {8, 8, {38, 250, 225, 110}, {737, 368, 225, 110}},
        {5, 5, {38, 250, 225, 110}, {38, 368, 225, 110}},  // the fifth starts the second row at the left
        {2, 2, {38, 250, 458, 110}, {504, 250, 458, 110}},
        {0, 0, {}, {}},
    };
    // Gaps are 8 wide. Eight cells make four columns of (924 - 3 * 8) / 4 = 225, the last at 38 +
    // 3 * 233 = 737; two cells make two columns of 458.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const std::vector<Rect> cells = variationCells(list, c.n);
        ASSERT_EQ(cells.size(), c.cells);
        if (cells.empty()) continue;
        EXPECT_EQ(cells.front(), c.first);
        EXPECT_EQ(cells.back(), c.last);
    }
    EXPECT_EQ(variationCells({0, 0, 400, 100}, 8)[0].getHeight(), 46) << "two rows share a short list";
}

TEST(VariationCells, APointBetweenCellsHitsNone) {
    const std::vector<Rect> cells = variationCells({38, 250, 924, 402}, 8);
    const struct Case {
        juce::Point<int> at;
        int cell;
    } cases[] = {{{38, 250}, 0}, {{262, 359}, 0}, {{263, 300}, -1}, {{271, 300}, 1}, {{100, 362}, -1}, {{961, 477}, 7},
                 {{962, 477}, -1}};
    // Right and bottom edges are exclusive: cell 0 covers x 38 to 262, 263 to 270 is the gap and
    // 271 opens cell 1.
    for (const Case& c : cases) EXPECT_EQ(cellAt(cells, c.at), c.cell) << c.at.toString();
}

}  // namespace
}  // namespace lr8::gui
