#include "gui/sequencer/set_colours.h"

#include <array>

#include "gui/look/palette.h"

namespace lr8::gui {

juce::Colour colourOfSet(SetRow row) {
    static constexpr std::array<int, kSetRows> kPaletteEntries = {7, 20, 21};
    return lightPalette()[kPaletteEntries[static_cast<std::size_t>(row)]];
}

}  // namespace lr8::gui
