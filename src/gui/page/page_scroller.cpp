#include "gui/page/page_scroller.h"

#include "gui/drums/drum_grid.h"
#include "gui/drums/drum_grid_drag.h"

namespace lr8::gui {

namespace {

// A right press inside the drum grid on a lit cell is the grid's velocity drag.
bool gridTakesThePress(const juce::MouseEvent& event) {
    for (juce::Component* c = event.eventComponent; c != nullptr; c = c->getParentComponent()) {
        if (const auto* grid = dynamic_cast<const DrumGrid*>(c))
            return startsVelocityDrag(*grid, event.getEventRelativeTo(c).getPosition());
    }
    return false;
}

}  // namespace

void PageScroller::mouseDown(const juce::MouseEvent& event) {
    active = event.mods.isRightButtonDown() && !gridTakesThePress(event);
    if (!active) return;
    pressScreenY = event.getScreenY();
    pressViewY = viewport.getViewPositionY();
}

void PageScroller::mouseDrag(const juce::MouseEvent& event) {
    if (active) viewport.setViewPosition(0, pressViewY + pressScreenY - event.getScreenY());
}

void PageScroller::mouseUp(const juce::MouseEvent&) { active = false; }

}  // namespace lr8::gui
