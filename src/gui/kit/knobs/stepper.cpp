/*
 * Shows a value between two buttons and passes a click on as a step of -1 or +1. It does not
 * change the value itself: the owner acts on the step and writes valueText, a plain field that
 * triggers no repaint when assigned. Once place has run, the button bounds come from the owner and
 * resized leaves them alone.
 */
#include "gui/kit/knobs/stepper.h"

#include <algorithm>
#include <utility>

#include "gui/look/fonts.h"
#include "gui/look/palette.h"
#include "gui/look/style_setters.h"

namespace lr8::gui {

namespace {
constexpr int kCaptionHeight = 14;
constexpr int kButtonWidth = 22;
constexpr int kValueInset = 24;
constexpr float kValueCorner = 3.0f;
const juce::Colour kCompactText = Light::darkText;
}  // namespace

Stepper::Stepper(const juce::String& captionText, std::function<void(int)> onStep) : caption(captionText) {
    minus.onClick = [onStep] {
        if (onStep) onStep(-1);
    };
    // The minus button copied onStep above, so this last use may move it; moving it first could
    // leave the other button with an empty function that does nothing.
    plus.onClick = [onStep = std::move(onStep)] {
        if (onStep) onStep(+1);
    };
    addAndMakeVisible(minus);
    addAndMakeVisible(plus);
}

void Stepper::place(juce::Rectangle<int> value, juce::Rectangle<int> minusArea, juce::Rectangle<int> plusArea) {
    compact = true;
    valueArea = value;
    styleHit(minus);
    styleHit(plus);
    minus.setBounds(minusArea);
    plus.setBounds(plusArea);
    repaint();
}

void Stepper::resized() {
    if (compact) return;
    const int minusWidth = std::min(getWidth(), kButtonWidth);
    // The minus button is served first and the plus button gets what is left: in a width of 30
    // they take 22 and 8 pixels and do not overlap.
    const int plusWidth = std::min(getWidth() - minusWidth, kButtonWidth);
    const int height = std::max(getHeight() - kCaptionHeight, 0);
    minus.setBounds(0, kCaptionHeight, minusWidth, height);
    plus.setBounds(getWidth() - plusWidth, kCaptionHeight, plusWidth, height);
}

void Stepper::paint(juce::Graphics& g) {
    if (compact)
        paintCompact(g);
    else
        paintNormal(g);
}

void Stepper::paintNormal(juce::Graphics& g) {
    g.setFont(makeFont(10.5f, true));
    g.setColour(Palette::dim);
    g.drawText(caption, 0, 0, getWidth(), kCaptionHeight, juce::Justification::centred, true);
    // The inset of 24 leaves 2 pixels between a full-width button and the box. A component
    // narrower than 48 gets a box of width 0, not a negative one.
    const juce::Rectangle<int> box(kValueInset, kCaptionHeight, std::max(getWidth() - 2 * kValueInset, 0),
                                   std::max(getHeight() - kCaptionHeight, 0));
    g.setColour(Palette::well);
    g.fillRoundedRectangle(box.toFloat(), kValueCorner);
    g.setColour(Palette::title);
    g.setFont(makeBodyFont(12.0f, true));
    g.drawText(valueText, box, juce::Justification::centred, true);
}

void Stepper::paintCompact(juce::Graphics& g) {
    g.setColour(kCompactText);
    g.setFont(makeFont(11.0f, true));
    g.drawText(valueText, valueArea, juce::Justification::centred, true);
    // White on the raised accent keys that the owner's artwork puts under the buttons.
    g.setColour(juce::Colours::white);
    g.setFont(makeFont(15.0f, true));
    // 0x2212 is the Unicode minus sign, not the hyphen of the normal button. A parent paints
    // before its children, so the glyphs lie beneath the hit areas and rely on those drawing
    // nothing over them.
    g.drawText(juce::String::charToString(static_cast<juce::juce_wchar>(0x2212)), minus.getBounds(),
               juce::Justification::centred, false);
    g.drawText("+", plus.getBounds(), juce::Justification::centred, false);
}

}  // namespace lr8::gui
