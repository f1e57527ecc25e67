#include "gui/sequencer/ruler_hit.h"

#include <algorithm>
#include <cmath>

namespace lr8::gui {

RulerHit::RulerHit() { setMouseCursor(juce::MouseCursor::PointingHandCursor); }

int RulerHit::stepAt(int x, int stripWidth) {
    if (stripWidth <= 0) return 1;
    return std::clamp(1 + static_cast<int>(std::floor(16.0 * x / stripWidth)), 1, 16);
}

void RulerHit::mouseDown(const juce::MouseEvent& e) {
    if (onPress) onPress(e.x);
}

}  // namespace lr8::gui
