/*
 * Finds the indicator dot in a knob-cap picture and produces a copy with the dot painted over.
 * findDot scans the copy for dark pixels, decides from their count and spread whether they form a
 * dot, and takes position, size and colour from the running sums. Only then does paintOut change
 * the copy, since the measurements need the original pixels. capDotInfo puts a cache in front of
 * this work.
 */
#include "gui/look/pictures/cap_dot_info.h"

#include <algorithm>
#include <cmath>

#include "gui/look/pictures/picture_cache.h"

namespace lr8::gui {

namespace {

constexpr int kDotMinAlpha = 200;  // a dot pixel's alpha is above this
constexpr float kDotMaxBrightness = 0.52f;
constexpr int kDotMinPixels = 7;
constexpr int kPaintOutMargin = 3;  // pixels around the dot that are painted over too

struct DotPixels {
    int count = 0;
    int minX = 0, maxX = -1, minY = 0, maxY = -1;
    double sumX = 0, sumY = 0, sumRed = 0, sumGreen = 0, sumBlue = 0;

    void add(int x, int y, juce::Colour c) {
        // The first pixel sets all four bounds, because the initial 0 and -1 are not real
        // coordinates and would distort the minimum.
        if (count == 0) {
            minX = maxX = x;
            minY = maxY = y;
        }
        ++count;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        sumX += x;
        sumY += y;
        sumRed += c.getRed();
        sumGreen += c.getGreen();
        sumBlue += c.getBlue();
    }
};

bool isDotPixel(juce::Colour c) {
    // The brightest channel decides, so a saturated colour is not dark: 132 passes (0.518) and 133
    // does not (0.522).
    const int brightest = std::max({c.getRed(), c.getGreen(), c.getBlue()});
    return c.getAlpha() > kDotMinAlpha && brightest / 255.0f < kDotMaxBrightness;
}

DotPixels collectDotPixels(const juce::Image::BitmapData& pixels) {
    DotPixels dot;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (const juce::Colour c = pixels.getPixelColour(x, y); isDotPixel(c)) dot.add(x, y, c);
    return dot;
}

// Every column around the dot is repainted strictly between its top and bottom
// pixel with the blend of the two, which hides the dot in the cap's shading.
void paintOut(juce::Image::BitmapData& pixels, const DotPixels& dot) {
    const int top = std::max(dot.minY - kPaintOutMargin, 0);
    const int bottom = std::min(dot.maxY + kPaintOutMargin, pixels.height - 1);
    // With no row between the two reference rows there is nothing to blend.
    if (bottom <= top) return;
    const int firstColumn = std::max(dot.minX - kPaintOutMargin, 0);
    const int lastColumn = std::min(dot.maxX + kPaintOutMargin, pixels.width - 1);
    for (int x = firstColumn; x <= lastColumn; ++x) {
        const juce::Colour topColour = pixels.getPixelColour(x, top);
        const juce::Colour bottomColour = pixels.getPixelColour(x, bottom);
        for (int y = top + 1; y < bottom; ++y) {
            // For a dot in rows 10 to 16 the references are rows 7 and 19, and row 13 gets t = 6 /
            // 12, an even mix.
            const float t = static_cast<float>(y - top) / static_cast<float>(bottom - top);
            pixels.setPixelColour(x, y, topColour.interpolatedWith(bottomColour, t));
        }
    }
}

CapDotInfo findDot(const juce::Image& picture) {
    CapDotInfo info;
    // Image objects share their pixels and the conversion may return the same image, so createCopy
    // keeps paintOut away from the caller's picture.
    info.cleanImage = picture.convertedToFormat(juce::Image::ARGB).createCopy();
    juce::Image::BitmapData pixels(info.cleanImage, juce::Image::BitmapData::readWrite);
    const DotPixels dot = collectDotPixels(pixels);
    // Dark pixels count wherever they lie, so one far from the rest widens the span and can rule
    // the dot out.
    if (dot.count < kDotMinPixels || dot.maxX - dot.minX >= picture.getWidth() / 3) return info;
    info.found = true;
    // The half moves from pixel index to pixel centre: columns 10 to 12 average 11, and their
    // middle is 11.5.
    info.dotX = static_cast<float>(dot.sumX / dot.count + 0.5);
    info.dotY = static_cast<float>(dot.sumY / dot.count + 0.5);
    // Radius of a circle with the same area: 50 pixels give about 3.99.
    info.dotRadius = static_cast<float>(std::sqrt(dot.count / juce::MathConstants<double>::pi));
    info.dotColour = juce::Colour(static_cast<juce::uint8>(dot.sumRed / dot.count),
                                  static_cast<juce::uint8>(dot.sumGreen / dot.count),
                                  static_cast<juce::uint8>(dot.sumBlue / dot.count));
    paintOut(pixels, dot);
    return info;
}

}  // namespace

const CapDotInfo& capDotInfo(const juce::Image& picture) {
    static const CapDotInfo none;
    if (!picture.isValid()) return none;
    static PictureCache<CapDotInfo> cache;
    return cache.get(picture, findDot);
}

}  // namespace lr8::gui
