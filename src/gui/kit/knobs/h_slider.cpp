/*
 * Lays out a caption, a slider and a value text in one row. The slider is a child component, while
 * the two texts are painted by the parent in the margins that resized leaves free. A move of the
 * slider goes to the owner's callback and then repaints the value.
 */
#include "gui/kit/knobs/h_slider.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gui/look/fonts.h"
#include "gui/look/palette.h"
#include "gui/look/style_properties.h"

namespace lr8::gui {

namespace {
constexpr float kFontSize = 9.5f;
constexpr int kCaptionGap = 4;
}  // namespace

HSlider::HSlider(const juce::String& captionText, double min, double max, double interval,
                 std::function<void(double)> change, std::function<juce::String(double)> valueFormat)
    : caption(captionText), format(std::move(valueFormat)), onChange(std::move(change)) {
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange(min, max, interval);
    slider.getProperties().set(StyleProperty::fill, true);
    slider.onValueChange = [this] {
        if (onChange) onChange(slider.getValue());
        // The value text belongs to this component, so the slider's own repaint would not renew
        // it.
        repaint();
    };
    addAndMakeVisible(slider);
}

juce::String HSlider::valueText() const {
    const double value = slider.getValue();
    // Without a format a tie rounds away from zero, so 2.5 reads "3", unlike evenRoundedText.
    return format ? format(value) : juce::String(static_cast<long long>(std::llround(value)));
}

void HSlider::resized() {
    juce::Rectangle<int> area = getLocalBounds();
    if (caption.isNotEmpty()) area.removeFromLeft(std::min(area.getWidth(), captionWidth));
    // At the default widths a 300-wide row leaves the slider 300 - 70 - 44 = 186; a row too narrow
    // for the texts leaves it no width.
    area.removeFromRight(std::min(area.getWidth(), valueWidth));
    slider.setBounds(area);
}

void HSlider::paint(juce::Graphics& g) {
    if (caption.isNotEmpty()) {
        g.setFont(makeFont(kFontSize, true));
        g.setColour(Palette::dim);
        g.drawFittedText(caption, 0, 0, captionWidth - kCaptionGap, getHeight(), juce::Justification::centredLeft, 1,
                         0.6f);
    }
    g.setFont(makeBodyFont(kFontSize, false));
    g.setColour(Palette::text);
    g.drawText(valueText(), getWidth() - valueWidth, 0, valueWidth, getHeight(), juce::Justification::centredRight,
               true);
}

}  // namespace lr8::gui
