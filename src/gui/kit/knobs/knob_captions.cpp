/*
 * Paints the texts that go with a knob in several layouts: both below the dial, one above and one
 * below it, or a value alone in a given area. The functions share no state; the caller passes the
 * sizes.
 */
#include "gui/kit/knobs/knob_captions.h"

#include <algorithm>

#include "gui/look/fonts.h"
#include "gui/look/palette.h"
#include "gui/look/view_colours.h"

namespace lr8::gui {

namespace {
constexpr int kStrip = 11;
constexpr float kMinScale = 0.6f;
const juce::Colour kCapValueColour = ViewColours::valueText;

void fitCentred(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area) {
    g.drawFittedText(text, area, juce::Justification::centred, 1, kMinScale);
}
}  // namespace

// For a knob of 40 the value takes 43 to 56 and the caption starts at 59. With an empty value the
// caption moves up to 43.
void paintKnobCaptions(juce::Graphics& g, int width, int knobSize, const juce::String& valueText,
                       const juce::String& caption, bool enabled) {
    int y = knobSize + 3;
    if (valueText.isNotEmpty()) {
        g.setFont(makeBodyFont(9.5f, false));
        g.setColour(enabled ? Palette::text : Palette::faint);
        fitCentred(g, valueText, {0, y, width, 13});
        y = knobSize + 19;
    }
    g.setFont(makeFont(8.0f, true));
    g.setColour(Palette::dim);
    fitCentred(g, caption.toUpperCase(), {0, y, width, 10});
}

// The space left for the knob between the strips of paintKnobStrips. A height of 55 leaves 33; at
// 15 the top strip takes 11, the bottom one the remaining 4, and the knob gets 0.
juce::Rectangle<int> knobBetweenStrips(int width, int height) {
    const int top = std::min(height, kStrip);
    const int bottom = std::min(height - top, kStrip);
    return {0, top, width, height - top - bottom};
}

void paintKnobStrips(juce::Graphics& g, int width, int height, const juce::String& caption,
                     const juce::String& valueText) {
    g.setFont(makeFont(9.0f, true));
    g.setColour(Palette::dim);
    fitCentred(g, caption, {0, 0, width, kStrip});
    g.setFont(makeBodyFont(9.0f, false));
    g.setColour(Palette::text);
    fitCentred(g, valueText, {0, height - kStrip, width, kStrip});
}

void paintCapValueText(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& valueText) {
    g.setFont(makeBodyFont(11.0f, false).italicised());
    g.setColour(kCapValueColour);
    // Text too wide is cut with an ellipsis here, not squeezed as fitCentred does.
    g.drawText(valueText, area, juce::Justification::centred, true);
}

}  // namespace lr8::gui
