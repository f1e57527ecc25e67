/*
 * Paints the caption beneath the child components and the dashed ring over them, so a child placed
 * under the ring can't hide it. The ring depends on outline and outlineColour, which are written
 * from outside.
 */
#include "gui/sequencer/sets/sets_host.h"

#include "gui/look/fonts.h"
#include "gui/look/palette.h"
#include "gui/sequencer/editors/editor_drawing.h"

namespace lr8::gui {
namespace {

const juce::Colour kSetsHostCaption = Light::darkText;
constexpr float kSetsHostCaptionSize = 19;
constexpr float kRingCorner = 7.5f;
constexpr float kSetsHostRingWidth = 2.4f;

}  // namespace

// The host itself takes no clicks, so one on the bare caption goes to whatever lies behind it.
SetsHost::SetsHost() { setInterceptsMouseClicks(false, true); }

void SetsHost::paint(juce::Graphics& g) {
    g.setColour(kSetsHostCaption);
    g.setFont(makeFont(kSetsHostCaptionSize, true).italicised());
    g.drawText("Notes", 0, 8, 62, 26, juce::Justification::centred, false);
    g.drawText("SEQ", 0, 27, 62, 26, juce::Justification::centred, false);
}

void SetsHost::paintOverChildren(juce::Graphics& g) {
    // Both sides must be above zero; the default rectangle is empty, so no ring shows until one is
    // written.
    if (!(outline.getWidth() > 0 && outline.getHeight() > 0)) return;
    g.setColour(outlineColour);
    strokeDashedRounded(
        g, outline, kRingCorner,
        juce::PathStrokeType(kSetsHostRingWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), 0.1f, 4);
}

}  // namespace lr8::gui
