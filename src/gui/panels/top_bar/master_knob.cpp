/*
 * Accepts a mouse point only up to kReach from capCentre, edge included.
 */
#include "gui/panels/top_bar/master_knob.h"

namespace lr8::gui {

bool MasterKnob::hitTest(int x, int y) {
    return juce::Point<float>(static_cast<float>(x), static_cast<float>(y)).getDistanceFrom(capCentre) <= kReach;
}

}  // namespace lr8::gui
