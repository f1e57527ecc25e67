#include "gui/kit/rec_hint.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include "gui/look/fonts.h"
#include "gui/look/palette.h"

namespace lr8::gui {

namespace {
constexpr int kFadeOutMs = 300;
constexpr int kShowMs = 2600;
constexpr int kOutlineEntry = 7;
constexpr int kTextEntry = 4;
const char* const kHintText = "REC records into ORIGINAL: click Original first";
}  // namespace

void showRecHint(juce::Component& near) {
    auto* bubble = new juce::BubbleMessageComponent(kFadeOutMs);
    bubble->setColour(juce::BubbleComponent::backgroundColourId, juce::Colours::white);
    bubble->setColour(juce::BubbleComponent::outlineColourId, lightPalette()[kOutlineEntry]);
    bubble->setAlwaysOnTop(true);
    bubble->addToDesktop(0);
    juce::AttributedString text;
    text.append(kHintText, makeFont(13.0f, true), lightPalette()[kTextEntry]);
    // removeWhenMouseClicked and deleteSelfAfterUse: the bubble owns itself from here.
    bubble->showAt(&near, text, kShowMs, true, true);
}

}  // namespace lr8::gui
