/*
 * Loads the knob-cap and slider thumb pictures on first use and hands out references to static
 * images, which stay valid for the rest of the program.
 */
#include "gui/look/pictures/knob_pictures.h"

#include <array>

#include "gui/look/pictures/picture_table.h"

namespace lr8::gui {

namespace {

struct CapEntry {
    int kind;
    const char* file;
};

// Kinds 2 and 6 belong to no panel; they take the two smaller drum pictures.
constexpr std::array<CapEntry, 6> kCapTable{{
    {1, "KnobMaster.png"},
    {2, "LowKnobDrums.png"},
    {3, "MidKnob.png"},
    {4, "DelayKnobDrums.png"},
    {5, "MidKnobDrums.png"},
    {6, "LowerKnob.png"},
}};

}  // namespace

const juce::Image& capPicture(int kind) {
    // The first call decodes all six files, whichever kind it asks for. Slot i belongs to row i of
    // kCapTable.
    static const std::array<juce::Image, kCapTable.size()> pictures = [] {
        std::array<juce::Image, kCapTable.size()> decoded;
        for (std::size_t i = 0; i < kCapTable.size(); ++i) decoded[i] = loadPicture(kCapTable[i].file);
        return decoded;
    }();
    static const juce::Image none;
    // Matching on the stored kind means the table's row order doesn't matter.
    for (std::size_t i = 0; i < kCapTable.size(); ++i)
        if (kCapTable[i].kind == kind) return pictures[i];
    return none;
}

const juce::Image& sliderThumbPicture() {
    static const juce::Image picture = loadPicture("SliderThumb.png");
    return picture;
}

}  // namespace lr8::gui
