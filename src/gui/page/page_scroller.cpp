#include "gui/page/page_scroller.h"

namespace lr8::gui {

void PageScroller::mouseDown(const juce::MouseEvent& event) {
    active = event.mods.isRightButtonDown();
    if (!active) return;
    pressScreenY = event.getScreenY();
    pressViewY = viewport.getViewPositionY();
}

void PageScroller::mouseDrag(const juce::MouseEvent& event) {
    if (active) viewport.setViewPosition(0, pressViewY + pressScreenY - event.getScreenY());
}

void PageScroller::mouseUp(const juce::MouseEvent&) { active = false; }

}  // namespace lr8::gui
