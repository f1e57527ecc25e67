/*
 * Wraps a slider that reports each change to a function and takes values back through syncValue,
 * which is silent so that a refresh does not call that function. The slider holds the only copy of
 * the value, and the drawn text and the tooltip are formatted from it on demand. Layout and
 * painting both test capMode first and dialSize second, so the two must stay in step.
 */
#include "gui/kit/knobs/plain_knob.h"

#include <cmath>
#include <utility>

#include "gui/kit/knobs/knob_captions.h"
#include "gui/look/style_properties.h"
#include "gui/look/style_setters.h"

namespace lr8::gui {

namespace {
constexpr int kCapStrip = 15;

// A cap hides its caption, so its tooltip names the knob from the start.
void showTooltip(PlainKnob& knob) {
    if (knob.capMode) knob.slider.setTooltip(capTooltip(knob.caption, knob.valueText(), knob.hint));
}
}  // namespace

PlainKnob::PlainKnob(const juce::String& captionText, double min, double max, double value,
                     std::function<void(double)> change, std::function<juce::String(double)> valueFormat, bool logScale)
    : format(std::move(valueFormat)), onChange(std::move(change)), caption(captionText) {
    setUpKnobSlider(slider);
    slider.setRange(min, max, 0);
    // The skew is worked out from the range set above: 20 to 20000 puts sqrt(400000), about 632,
    // at half travel. With a min of 0 or less there is no usable geometric mean, and the knob
    // stays linear.
    if (logScale && min > 0) slider.setSkewFactorFromMidPoint(std::sqrt(min * max));
    slider.setValue(value, juce::dontSendNotification);
    slider.setDoubleClickReturnValue(true, value, juce::ModifierKeys::altModifier);
    if (min < 0 && max > 0) slider.getProperties().set(StyleProperty::bipolar, true);
    slider.onValueChange = [this] {
        if (onChange) onChange(slider.getValue());
        showTooltip(*this);
        repaint();
    };
    slider.onDragStart = [this] { hold.begin(); };
    slider.onDragEnd = [this] { hold.end(); };
    addAndMakeVisible(slider);
}

void PlainKnob::syncValue(double value) {
    if (hold.active() || !valueDiffers(slider.getValue(), value)) return;
    slider.setValue(value, juce::dontSendNotification);
    repaint();
    showTooltip(*this);
}

juce::String PlainKnob::valueText() const {
    return format ? format(slider.getValue()) : plainValueText(slider.getValue());
}

void PlainKnob::setCap(KnobCap kind) {
    capMode = true;
    capKind = kind;
    showTooltip(*this);
    resized();
}

void PlainKnob::resized() {
    if (capMode) {
        // The cap is a square as high as the space under the strip: at 100 by 75 the side is 60
        // and the slider starts at x = 50 - 30 = 20, y = 15.
        const int side = getHeight() - kCapStrip;
        slider.setBounds(getWidth() / 2 - side / 2, kCapStrip, side, side);
        // The picture's centre comes from the bounds just set, so the cap is styled again at each
        // layout.
        styleCap(slider, capKind, slider.getLocalBounds().toFloat().getCentre());
    } else if (dialSize > 0) {
        slider.setBounds((getWidth() - dialSize) / 2, 0, dialSize, dialSize);
    } else {
        slider.setBounds(knobBetweenStrips(getWidth(), getHeight()));
    }
}

void PlainKnob::paint(juce::Graphics& g) {
    if (capMode)
        paintCapValueText(g, {0, 0, getWidth(), kCapStrip}, valueText());
    else if (dialSize > 0)
        paintKnobCaptions(g, getWidth(), dialSize, valueText(), caption, isEnabled());
    else
        paintKnobStrips(g, getWidth(), getHeight(), caption, valueText());
}

}  // namespace lr8::gui
