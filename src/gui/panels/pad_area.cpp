/*
 * Lays out a pad's field and maps between mouse pixels and dot positions, both directions using
 * the same centre and reach so that reading back a drawn dot gives its position again.
 */
#include "gui/panels/pad_area.h"

#include <algorithm>

namespace lr8::gui {

namespace {
constexpr int kNameStrip = 14;
constexpr float kLabelGap = 2;
}  // namespace

// A 151 x 98 pad gives a field of 149 x 83 at (1, 14); a pad smaller than its margins gives a zero
// size, not a negative one.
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

juce::Rectangle<float> PadArea::labelBeside(juce::Rectangle<float> label, juce::Rectangle<float> dot,
                                            juce::Rectangle<float> field, bool alongTopOrBottom) {
    const juce::Rectangle<float> clear = dot.expanded(kLabelGap);
    if (!label.intersects(clear)) return label;
    if (alongTopOrBottom) {
        const juce::Rectangle<float> after = label.withX(clear.getRight());
        if (after.getRight() <= field.getRight()) return after;
        // No room on the right, so the label goes left of the dot, but stops at the field's left
        // edge even if it then still touches the dot.
        return label.withX(std::max(field.getX(), clear.getX() - label.getWidth()));
    }
    const juce::Rectangle<float> below = label.withY(clear.getBottom());
    if (below.getBottom() <= field.getBottom()) return below;
    return label.withY(std::max(field.getY(), clear.getY() - label.getHeight()));
}

}  // namespace lr8::gui
