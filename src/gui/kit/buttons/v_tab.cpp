/*
 * Paints the tab as a filled, outlined pill whose shade follows the toggle, hover and press
 * states, then draws the text level or turned.
 */
#include "gui/kit/buttons/v_tab.h"

#include <algorithm>

#include "gui/look/fonts.h"
#include "gui/look/palette.h"

namespace lr8::gui {

namespace {
constexpr float kTabCorner = 6.0f;
constexpr float kVTabFontSize = 10.0f;
}  // namespace

void VTab::paintButton(juce::Graphics& g, bool mouseOver, bool pressed) {
    // The half-pixel inset puts the one-pixel outline on whole pixels; the lower limit of 0 keeps
    // a tab without size from getting a negative box.
    const juce::Rectangle<float> box(0.5f, 0.5f, std::max(getWidth() - 1.0f, 0.0f), std::max(getHeight() - 1.0f, 0.0f));
    const juce::Colour accent = Light::accent;
    juce::Colour fill = accent.darker(getToggleState() ? 0.25f : 0.0f);
    if (mouseOver) fill = fill.brighter(0.1f);
    if (pressed) fill = fill.darker(0.1f);
    g.setColour(fill);
    g.fillRoundedRectangle(box, kTabCorner);
    g.setColour(accent.darker(0.12f));
    g.drawRoundedRectangle(box, kTabCorner, 1.0f);

    g.setColour(juce::Colours::white);
    g.setFont(makeFont(kVTabFontSize, true));
    if (!readsDownwards(box.getWidth(), box.getHeight())) {
        g.drawText(getButtonText(), box, juce::Justification::centred, true);
        return;
    }
    const juce::Graphics::ScopedSaveState saved(g);
    const juce::Point<float> centre = box.getCentre();
    g.addTransform(juce::AffineTransform::rotation(juce::MathConstants<float>::halfPi, centre.x, centre.y));
    // Width and height are swapped because the quarter turn swaps them back: a 19 by 79 box gives
    // the text 79 by 19 about the same centre.
    g.drawText(getButtonText(), box.withSizeKeepingCentre(box.getHeight(), box.getWidth()),
               juce::Justification::centred, true);
}

}  // namespace lr8::gui
