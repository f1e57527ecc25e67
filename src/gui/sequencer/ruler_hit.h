#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/kit/step_columns.h"

namespace lr8::gui {

// The click strip over the sequencer panel's step ruler: draws nothing and
// hands the x of a press to the callback the panel installs.
class RulerHit : public juce::Component {
public:
    RulerHit();

    // The ruler's sixteen step cells across the strip's bounds: the panel
    // paints the ruler through them, and a press reads them.
    static StepColumns cellsAcross(juce::Rectangle<int> strip);
    // The step 1..16 a press at x selects on a strip of the given width.
    static int stepAt(int x, int stripWidth);

    std::function<void(int x)> onPress;

    void mouseDown(const juce::MouseEvent& e) override;
};

}  // namespace lr8::gui
