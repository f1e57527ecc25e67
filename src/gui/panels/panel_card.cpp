/*
 * Stateless drawing helpers that give panels a common card, rules, labels and captions, plus an
 * alpha setter that reports whether anything changed.
 */
#include "gui/panels/panel_card.h"

#include <algorithm>

#include "gui/look/fonts.h"
#include "gui/look/palette.h"

namespace lr8::gui {

namespace {
constexpr int kCardMarginX = 8;
constexpr int kCardMarginY = 4;
constexpr float kCardCorner = 8.0f;
constexpr float kCaptionFont = 9.0f;
}  // namespace

void paintPanelCard(juce::Graphics& g, int width, int height) {
    // A 200 x 100 panel gets a 184 x 92 card at (8, 4). A panel smaller than its margins gets an
    // empty card, not a negative size.
    const juce::Rectangle<float> card(kCardMarginX, kCardMarginY, std::max(0, width - 2 * kCardMarginX),
                                      std::max(0, height - 2 * kCardMarginY));
    g.setColour(Light::window);
    g.fillRoundedRectangle(card, kCardCorner);
    g.setColour(Light::outline);
    g.drawRoundedRectangle(card, kCardCorner, 1.0f);
}

// The rule covers top up to but not including bottom, and is empty when bottom lies above top.
void paintCardRuleV(juce::Graphics& g, int x, int top, int bottom) {
    g.setColour(Light::outline);
    g.fillRect(x, top, 1, std::max(0, bottom - top));
}

void paintCardRuleH(juce::Graphics& g, int y, int left, int right) {
    g.setColour(Light::outline);
    g.fillRect(left, y, std::max(0, right - left), 1);
}

void paintRowLabel(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area) {
    g.setColour(Light::caption);
    g.setFont(makeFont(kCaptionFont, true));
    g.drawText(text, area, juce::Justification::centredLeft, true);
}

void paintKnobCaption(juce::Graphics& g, const PlainKnob& knob, juce::Rectangle<int> area) {
    g.setColour(Light::darkText.withMultipliedAlpha(knob.getAlpha()));
    g.setFont(makeFont(kCaptionFont, true));
    g.drawText(knob.caption, area, juce::Justification::centred, true);
}

// Comparing the rounded values keeps a repeated call from reporting a change: 0.4 is held as 102
// of 255, and 0.401 also rounds to 102, so it returns false and leaves the component alone.
bool setAlphaChanged(juce::Component& component, float alpha) {
    // The component keeps its alpha in 8 bits.
    if (juce::roundToInt(component.getAlpha() * 255) == juce::roundToInt(alpha * 255)) return false;
    component.setAlpha(alpha);
    return true;
}

}  // namespace lr8::gui
