/*
 * Draws the heading in a 13-pixel strip, inset 5 pixels at both sides; a text too long for it ends
 * in an ellipsis.
 */
#include "gui/kit/group_caption.h"

#include "gui/look/fonts.h"
#include "gui/look/palette.h"

namespace lr8::gui {

void paintGroupCaption(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text) {
    if (text.isEmpty()) return;
    g.setFont(makeFont(9.0f, true));
    g.setColour(Palette::dim);
    g.drawText(text.toUpperCase(), area.getX() + 5, area.getY() + 1, area.getWidth() - 10, 13,
               juce::Justification::centredLeft, true);
}

}  // namespace lr8::gui
