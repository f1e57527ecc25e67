#include "gui/panels/pad_area.h"

#include <algorithm>

namespace lr8::gui {

namespace {
constexpr int kNameStrip = 14;
}  // namespace

PadArea PadArea::of(int padWidth, int padHeight) {
    return {1, kNameStrip, static_cast<double>(std::max(0, padWidth - 2)),
            static_cast<double>(std::max(0, padHeight - kNameStrip - 1))};
}

juce::Point<double> PadArea::positionAt(juce::Point<double> mouse) const {
    return {std::clamp((mouse.x - centreX()) / (width / 2 - kDotInset), -1.0, 1.0),
            std::clamp((centreY() - mouse.y) / (height / 2 - kDotInset), -1.0, 1.0)};
}

juce::Point<double> PadArea::dotCentre(juce::Point<double> position) const {
    return {centreX() + (width / 2 - kDotInset) * position.x, centreY() - (height / 2 - kDotInset) * position.y};
}

}  // namespace lr8::gui
