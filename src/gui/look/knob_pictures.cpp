/*
 * Decodes the knob cap pictures and the slider thumb from the embedded files on first request and
 * keeps them until the program exits. Callers get references to those kept images, so painting a
 * control decodes nothing again. A picture that is missing or cannot be decoded comes back as a
 * null juce::Image.
 */
#include "gui/look/knob_pictures.h"

#include <array>
#include <string>

#include "resources/embedded_file.h"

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

juce::Image decodePicture(const char* file) {
    const std::string_view bytes = resources::embeddedFile(std::string("pictures/") + file);
    if (bytes.empty()) return {};
    return juce::ImageFileFormat::loadFrom(bytes.data(), bytes.size());
}

}  // namespace

const juce::Image& capPicture(int kind) {
    static const std::array<juce::Image, kCapTable.size()> pictures = [] {
        std::array<juce::Image, kCapTable.size()> decoded;
        for (std::size_t i = 0; i < kCapTable.size(); ++i) decoded[i] = decodePicture(kCapTable[i].file);
        return decoded;
    }();
    static const juce::Image none;
    // Kinds are matched by value, not used as an index: kind 1 is at index 0, and kind 7 matches
    // nothing and gets the null image.
    for (std::size_t i = 0; i < kCapTable.size(); ++i)
        if (kCapTable[i].kind == kind) return pictures[i];
    return none;
}

const juce::Image& sliderThumbPicture() {
    static const juce::Image picture = decodePicture("SliderThumb.png");
    return picture;
}

}  // namespace lr8::gui
