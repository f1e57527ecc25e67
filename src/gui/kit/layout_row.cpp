/*
 * Lays out a row in two passes: the first counts the flexible items and adds up the fixed widths,
 * the second places the items and cuts each width and gap off the free area.
 */
#include "gui/kit/layout_row.h"

#include <algorithm>

namespace lr8::gui {

void layoutRow(const std::vector<RowItem>& items, juce::Rectangle<int> area, int gap) {
    int flexibleCount = 0;
    int fixedSum = 0;
    for (const RowItem& item : items) {
        if (item.width <= 0)
            ++flexibleCount;
        else
            fixedSum += item.width;
    }
    const int itemCount = static_cast<int>(items.size());
    // In 100 pixels with a gap of 5 and widths 30, 0 and 0, each flexible item gets (100 - 10 -
    // 30) / 2 = 30.
    const int flexibleWidth =
        flexibleCount > 0 ? std::max(0, area.getWidth() - gap * (itemCount - 1) - fixedSum) / flexibleCount : 0;
    for (const RowItem& item : items) {
        const int width = std::min(item.width > 0 ? item.width : flexibleWidth, area.getWidth());
        if (item.component != nullptr) item.component->setBounds(area.getX(), area.getY(), width, area.getHeight());
        area.removeFromLeft(width);
        area.removeFromLeft(std::clamp(gap, 0, area.getWidth()));
    }
}

}  // namespace lr8::gui
