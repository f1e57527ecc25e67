#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// One item of a row: a component (null leaves an empty space) and its width;
// a width of 0 or less shares what the fixed items and the gaps leave.
struct RowItem {
    juce::Component* component = nullptr;
    int width = 0;
};

// Lays the items out left to right across the area, each followed by the
// gap; an item or gap never gets more than what is still free, so nothing
// ever gets a negative width.
void layoutRow(const std::vector<RowItem>& items, juce::Rectangle<int> area, int gap);

}  // namespace lr8::gui
