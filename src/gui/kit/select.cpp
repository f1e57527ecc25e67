/*
 * Follows a popup from opening to a choice or a plain close, so that refreshes in between do not
 * replace the shown item. showPopup raises popupOpened; a choice lowers it at once, otherwise
 * syncSelectedId does after the settle time.
 */
#include "gui/kit/select.h"

#include "gui/look/lyrane_light.h"
#include "gui/look/style_properties.h"

namespace lr8::gui {

Select::Select() : juce::ComboBox(juce::String()) {
    onChange = [this] {
        popupOpened = false;
        const int id = getSelectedId();
        if (onSelect && id != 0) onSelect(id);
    };
}

void Select::syncSelectedId(int id) { syncSelectedId(id, juce::Time::getMillisecondCounter()); }

void Select::syncSelectedId(int id, juce::uint32 nowMs) {
    if (popupOpened) {
        if (isPopupActive()) return;
        // The wait runs from the first refresh that finds the popup closed: seen at 1000, the
        // model's id is held back until 1400.
        if (popupClosedAt == 0) popupClosedAt = nowMs;
        if (nowMs - popupClosedAt < kSettleMs) return;
        popupOpened = false;
    }
    if (id != getSelectedId()) setSelectedId(id, juce::dontSendNotification);
}

void Select::showPopup() {
    popupOpened = true;
    popupClosedAt = 0;
    juce::LookAndFeel& light = lightLook();
    if (getProperties().contains(StyleProperty::baked) && &getLookAndFeel() != &light) setLookAndFeel(&light);
    juce::ComboBox::showPopup();
}

}  // namespace lr8::gui
