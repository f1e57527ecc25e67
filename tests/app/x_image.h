#pragma once

// An area of an X drawable as a JUCE image, read in one request and copied
// row by row: a whole 1920 x 1080 screen pixel by pixel through the
// framework's per-pixel setter takes seconds, and far longer under the
// sanitizers. Header-only: only the window tests use it.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstring>

#include <juce_graphics/juce_graphics.h>

namespace lr8::test {

// The pixels of `area` of `drawable`, opaque; an empty image of the area's
// size when the server gives none.
inline juce::Image readXImage(Display* display, Drawable drawable, juce::Rectangle<int> area) {
    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    XImage* shot = XGetImage(display, drawable, area.getX(), area.getY(), static_cast<unsigned>(area.getWidth()),
                             static_cast<unsigned>(area.getHeight()), AllPlanes, ZPixmap);
    if (shot == nullptr) return image;
    // A 24-bit true-colour screen keeps 0x00RRGGBB words in the server's byte order.
    const bool plainWords = shot->bits_per_pixel == 32 && shot->red_mask == 0xff0000 &&
                            shot->green_mask == 0x00ff00 && shot->blue_mask == 0x0000ff &&
                            shot->byte_order == LSBFirst;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y) {
        const auto* row = reinterpret_cast<const std::uint8_t*>(shot->data) + y * shot->bytes_per_line;
        for (int x = 0; x < area.getWidth(); ++x) {
            std::uint32_t word = 0;
            if (plainWords)
                std::memcpy(&word, row + 4 * x, 4);
            else
                word = static_cast<std::uint32_t>(XGetPixel(shot, x, y));
            pixels.setPixelColour(x, y, juce::Colour(word | 0xff000000u));
        }
    }
    XDestroyImage(shot);
    return image;
}

}  // namespace lr8::test
