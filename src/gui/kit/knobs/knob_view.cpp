/*
 * Carries values both ways between a slider and a model parameter that is looked up by id on each
 * use. Turning the slider writes through act, which takes the model lock; refresh runs with that
 * lock already held, so it moves the slider without notification and does not set off the write
 * callback. The range is taken once, by the first refresh that finds the parameter, so
 * intervalOverride has to be set before then.
 */
#include "gui/kit/knobs/knob_view.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gui/kit/knobs/knob_captions.h"
#include "gui/kit/model_access.h"
#include "gui/look/style_properties.h"
#include "gui/look/style_setters.h"

namespace lr8::gui {

namespace {
constexpr double kSymmetryTolerance = 1e-9;

// A cap hides its caption, so its tooltip names the knob and tells its value.
juce::String tooltipOf(const KnobView& knob) {
    return knob.capMode ? capTooltip(knob.caption, knob.valueText, knob.hint) : knob.caption;
}
}  // namespace

KnobView::KnobView(ViewContext* context, std::string id, const juce::String& captionText,
                   std::function<juce::String(double)> valueFormat)
    : paramId(std::move(id)), format(std::move(valueFormat)), ctx(context), caption(captionText) {
    setUpKnobSlider(slider);
    slider.setTooltip(caption);
    slider.onValueChange = [this] {
        const double value = slider.getValue();
        act(*ctx, [&](app::Lyrane& model) {
            if (app::Param* param = model.findParam(paramId)) param->set(value);
        });
    };
    slider.onDragStart = [this] {
        hold.begin();
        slider.setTooltip({});
        act(*ctx, [&](app::Lyrane& model) { model.setParamArmed(paramId, true); });
    };
    slider.onDragEnd = [this] {
        hold.end();
        slider.setTooltip(tooltipOf(*this));
        act(*ctx, [&](app::Lyrane& model) { model.setParamArmed(paramId, false); });
    };
    addAndMakeVisible(slider);
}

void KnobView::refresh(const app::Lyrane& model) {
    const app::Param* param = model.findParam(paramId);
    if (param == nullptr) {
        setEnabled(false);
        return;
    }
    // The range goes in before the value, because setValue clamps to the slider's current limits
    // and would cut a value that lies outside the old ones.
    if (!rangeSet) takeRange(*param);
    if (!hold.active() && valueDiffers(slider.getValue(), param->value))
        slider.setValue(param->value, juce::dontSendNotification);
    showValueText(textOf(*param));
}

void KnobView::takeRange(const app::Param& param) {
    rangeSet = true;
    // An override of 0.5 beats a step of 0.1; with no override, a step of -1 becomes 0, which lets
    // the slider move continuously.
    const double interval = intervalOverride > 0 ? intervalOverride : std::max(param.step, 0.0);
    slider.setRange(param.min, param.max, interval);
    slider.setDoubleClickReturnValue(true, param.defaultValue, juce::ModifierKeys::altModifier);
    // A range of -12 to 12 sums to 0 and is marked bipolar; -12 to 6 sums to -6 and is not,
    // although it crosses zero.
    if (param.min < 0 && param.max > 0 && std::abs(param.max + param.min) < kSymmetryTolerance)
        slider.getProperties().set(StyleProperty::bipolar, true);
}

juce::String KnobView::textOf(const app::Param& param) const {
    // The knob's own format wins over the parameter's, and the two-decimal text is the last
    // resort.
    if (format) return format(param.value);
    if (param.format) return juce::String(param.format(param.value));
    return plainValueText(param.value);
}

void KnobView::showValueText(const juce::String& text) {
    if (text == valueText) return;
    valueText = text;
    if (capMode) slider.setTooltip(tooltipOf(*this));
    // A cap without a value strip draws no text, so a new value changes only its tooltip.
    if (!capMode || dialSize > 0) repaint();
}

void KnobView::setCap(float x, float y, KnobCap kind) {
    capMode = true;
    capKind = kind;
    styleCap(slider, kind, {x, y});
    slider.setTooltip(tooltipOf(*this));
    // Cap mode places the slider differently, and switching modes changes no size that would
    // trigger a layout by itself.
    resized();
}


void KnobView::resized() {
    if (capMode) {
        slider.setBounds(0, dialSize, getWidth(), getHeight() - dialSize);
        return;
    }
    slider.setBounds(knobBetweenStrips(getWidth(), getHeight()));
}

void KnobView::paint(juce::Graphics& g) {
    if (!capMode) {
        paintKnobStrips(g, getWidth(), getHeight(), caption, valueText);
        return;
    }
    if (dialSize > 0) paintCapValueText(g, {0, 0, getWidth(), dialSize}, valueText);
}

}  // namespace lr8::gui
