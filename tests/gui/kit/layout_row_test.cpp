/*
 * Runs a table of rows through layoutRow and compares the bounds it gives real components with
 * rectangles worked out by hand.
 */
#include "gui/kit/layout_row.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace lr8::gui {
namespace {

TEST(LayoutRow, FixedItemsKeepTheirWidthsFlexibleOnesShareTheRestAndNothingGoesNegative) {
    struct Case {
        const char* name;
        std::vector<int> widths;  // -1: no component at this place
        // False passes a null component while the width still counts; places left out of the
        // braces are false too.
        bool withComponent[4];
        int areaWidth;
        int gap;
        std::vector<juce::Rectangle<int>> expected;  // of the items with a component, in order
    };
    // Each area starts at x 10. In the first case the flexible item gets 100 - 30 - 20 - 2 * 5 =
    // 40 and starts at 10 + 30 + 5 = 45. In the shrinking case the second item starts at 75 and is
    // cut to 35 by the right edge 110, where the last one ends up with width 0.
    const Case cases[] = {
        {"fixed, flexible, fixed",
         {30, 0, 20},
         {true, true, true},
         100,
         5,
         {{10, 4, 30, 8}, {45, 4, 40, 8}, {90, 4, 20, 8}}},
        {"two flexible share", {0, 0}, {true, true}, 100, 4, {{10, 4, 48, 8}, {62, 4, 48, 8}}},
        {"an empty place keeps its room", {20, 30, 20}, {true, false, true}, 100, 0, {{10, 4, 20, 8}, {60, 4, 20, 8}}},
        {"too much fixed width shrinks the last to 0",
         {60, 60, 10},
         {true, true, true},
         100,
         5,
         {{10, 4, 60, 8}, {75, 4, 35, 8}, {110, 4, 0, 8}}},
        {"flexible gets 0 when fixed fills the row", {90, 0}, {true, true}, 80, 5, {{10, 4, 80, 8}, {90, 4, 0, 8}}},
    };
    for (const Case& c : cases) {
        // Four components bound the table: a case may list at most four widths.
        std::array<juce::Component, 4> components;
        std::vector<RowItem> items;
        for (std::size_t i = 0; i < c.widths.size(); ++i)
            items.push_back({c.withComponent[i] ? &components[i] : nullptr, c.widths[i]});
        layoutRow(items, {10, 4, c.areaWidth, 8}, c.gap);
        std::vector<juce::Rectangle<int>> placed;
        for (std::size_t i = 0; i < c.widths.size(); ++i)
            if (c.withComponent[i]) placed.push_back(components[i].getBounds());
        EXPECT_EQ(placed, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace lr8::gui
