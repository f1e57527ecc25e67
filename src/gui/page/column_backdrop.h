#pragma once

#include <array>
#include <optional>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "gui/page/page_layout.h"

namespace lr8::gui {

// The column's backdrop: four pictures stacked from the top, stored at
// twice their drawn size. The VOICE & DELAY and CHIP MODE area under the
// first picture keeps the plain fill; a folded TWIST IT or MAGIC CAULDRON
// keeps only its 20-pixel header strip, without a picture.
namespace backdrop {
inline constexpr int kPictures = 4;
inline constexpr const char* kPictureNames[kPictures] = {"Panel_Lyrane8.png", "Panel_Twist_it.png",
                                                          "Panel_Magic_Cauldron.png", "Panel_Pianlo_Roll.png"};
}  // namespace backdrop

struct BackdropBand {
    int picture = 0;              // index into the picture names
    juce::Rectangle<float> area;  // the band on the page
    bool drawn = false;           // false: a folded strip without its picture
};

// Each picture's size when it loaded; a missing one takes no band, so the
// bands below it move up.
using BackdropSizes = std::array<std::optional<juce::Point<int>>, backdrop::kPictures>;

std::vector<BackdropBand> backdropBands(juce::Rectangle<int> column, FoldFlags folds, const BackdropSizes& sizes);

// Paints the backdrop: the plain fill of the column, then each drawn band's
// picture scaled to the column width and clipped to its band.
void paintColumnBackdrop(juce::Graphics& g, juce::Rectangle<int> column, FoldFlags folds,
                         const std::array<juce::Image, backdrop::kPictures>& pictures);

}  // namespace lr8::gui
