/*
 * Fills the runtime light palette from the constant table and checks each index on access.
 */
#include "gui/look/palette.h"

#include "json/lr8_assert.h"

namespace lr8::gui {

namespace {

constexpr bool tableIsInIndexOrder() {
    for (int i = 0; i < LightPalette::size; ++i) {
        if (lightPaletteTable[static_cast<std::size_t>(i)].index != i) return false;
    }
    return true;
}
// Light reads the table by position while lightPalette() stores by entry.index; this order is what
// makes both give the same colour for one number.
static_assert(tableIsInIndexOrder(), "the light palette table lists entries 0..27 in order");

}  // namespace

const juce::Colour& LightPalette::operator[](int index) const {
    LR8_ASSERT(index >= 0 && index < size);
    return colours[static_cast<std::size_t>(index)];
}

const LightPalette& lightPalette() {
    static const LightPalette palette = [] {
        LightPalette built;
        for (const LightEntry& entry : lightPaletteTable)
            built.colours[static_cast<std::size_t>(entry.index)] = juce::Colour(entry.argb);
        return built;
    }();
    return palette;
}

}  // namespace lr8::gui
