#pragma once

#include <juce_graphics/juce_graphics.h>

#include "gui/kit/step_columns.h"

namespace lr8::gui {

// The drum pattern row's pixel arithmetic: sixteen circles 25 px across, the
// first touching the row's left edge and the last its right one, centred on
// its height. Shared by the row's painting and mouse handlers, the drum panel
// and the self-test.
struct DrumPatternRowGeometry {
    static constexpr float kCircle = 25.0f;

    int width = 0;
    int height = 0;

    StepColumns columns() const { return StepColumns::spread(kCircle / 2.0, width - kCircle / 2.0); }
    // Circle p (0..15) in the row's coordinates.
    juce::Rectangle<float> circle(int p) const {
        return juce::Rectangle<float>(kCircle, kCircle)
            .withCentre({static_cast<float>(columns().centreX(p)), static_cast<float>(height) / 2});
    }
    // The circle (0..15) whose centre is nearest to x.
    int patternAt(double x) const { return columns().columnAt(x); }
};

}  // namespace lr8::gui
