#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace lr8::gui {

// Mouse and toggle state for painting a button outside a window.
struct PaintState {
    bool on = false;
    bool over = false;
    bool down = false;
    bool enabled = true;
};

// `button` painted by `look` (background, then text) into a transparent image of the
// button's size, as its window would paint it in `state`.
inline juce::Image paintButton(juce::LookAndFeel& look, juce::TextButton& button, const PaintState& state = {}) {
    button.setToggleState(state.on, juce::dontSendNotification);
    button.setEnabled(state.enabled);
    juce::Image image(juce::Image::ARGB, std::max(button.getWidth(), 1), std::max(button.getHeight(), 1), true);
    juce::Graphics g(image);
    look.drawButtonBackground(g, button, button.findColour(juce::TextButton::buttonColourId), state.over, state.down);
    look.drawButtonText(g, button, state.over, state.down);
    return image;
}

// Whether every pixel of `image` is fully transparent.
inline bool isBlank(const juce::Image& image) {
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0) return false;
    return true;
}

// Colours compared channel by channel within `tolerance`, for anti-aliased edges.
inline bool nearColour(juce::Colour actual, juce::Colour expected, int tolerance = 2) {
    auto near = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    return near(actual.getAlpha(), expected.getAlpha()) && near(actual.getRed(), expected.getRed()) &&
           near(actual.getGreen(), expected.getGreen()) && near(actual.getBlue(), expected.getBlue());
}

inline std::string argbText(juce::Colour colour) { return colour.toDisplayString(true).toStdString(); }

}  // namespace lr8::gui
