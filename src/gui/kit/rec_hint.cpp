#include "gui/kit/rec_hint.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include "gui/look/fonts.h"
#include "gui/look/palette.h"

namespace lr8::gui {

namespace {
constexpr int kFadeOutMs = 300;
constexpr int kShowMs = 2600;
const juce::Colour kRecHintOutline = Light::accent;
const juce::Colour kRecHintTextColour = Light::text;
const juce::Identifier kHoldsHints{"holdsRecHints"};

// The hints shown and not yet gone: each owns itself, so a quit needs their
// addresses to take them down before the page goes.
juce::Array<juce::Component::SafePointer<juce::BubbleMessageComponent>>& shownHints() {
    static juce::Array<juce::Component::SafePointer<juce::BubbleMessageComponent>> hints;
    return hints;
}

juce::Component& holderOf(juce::Component& near) {
    for (juce::Component* c = &near; c != nullptr; c = c->getParentComponent())
        if (c->getProperties()[kHoldsHints]) return *c;
    return *near.getTopLevelComponent();
}
}  // namespace

void holdRecHints(juce::Component& page) { page.getProperties().set(kHoldsHints, true); }

void showRecHint(juce::Component& near) {
    auto* bubble = new juce::BubbleMessageComponent(kFadeOutMs);
    bubble->setColour(juce::BubbleComponent::backgroundColourId, juce::Colours::white);
    bubble->setColour(juce::BubbleComponent::outlineColourId, kRecHintOutline);
    bubble->setAlwaysOnTop(true);
    holderOf(near).addChildComponent(bubble);
    juce::AttributedString text;
    text.append(kRecHintText, makeFont(13.0f, true), kRecHintTextColour);
    // removeWhenMouseClicked and deleteSelfAfterUse: the bubble owns itself from here.
    bubble->showAt(&near, text, kShowMs, true, true);
    shownHints().removeIf([](const auto& hint) { return hint == nullptr; });
    shownHints().add(bubble);
}

void closeRecHints() {
    for (auto& hint : shownHints()) hint.deleteAndZero();
    shownHints().clear();
}

}  // namespace lr8::gui
