/*
 * Finds the smallest rectangle around a picture's clearly opaque pixels, scanning every pixel and
 * caching the result.
 */
#include "gui/look/pictures/opaque_area.h"

#include <algorithm>

#include "gui/look/pictures/picture_cache.h"

namespace lr8::gui {

namespace {

constexpr int kOpaqueAlpha = 160;

juce::Rectangle<int> scanOpaqueArea(const juce::Image& picture) {
    const juce::Image::BitmapData pixels(picture, juce::Image::BitmapData::readOnly);
    int minX = picture.getWidth(), minY = picture.getHeight(), maxX = -1, maxY = -1;
    for (int y = 0; y < picture.getHeight(); ++y) {
        for (int x = 0; x < picture.getWidth(); ++x) {
            if (pixels.getPixelColour(x, y).getAlpha() <= kOpaqueAlpha) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    // With no pixel above the threshold the whole picture counts, so a valid picture never yields
    // zero width, by which paintSliderThumb divides.
    if (maxX < 0) return picture.getBounds();
    // Both end pixels belong to the area: columns 4 to 13 are 10 wide.
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

}  // namespace

juce::Rectangle<int> opaqueArea(const juce::Image& picture) {
    if (!picture.isValid()) return {};
    static PictureCache<juce::Rectangle<int>> cache;
    return cache.get(picture, scanOpaqueArea);
}

}  // namespace lr8::gui
