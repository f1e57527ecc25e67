#pragma once

#include "gui/kit/buttons/btn.h"

namespace lr8::gui {

// A MEM button: it acts on being held and let go rather than on a click, so
// it remembers whether the pointer was over it at the last press, drag or
// release. A press given up by leaving the button is told apart by that, from
// the event's own position (synthetic input carries no real pointer).
class MemoryButton : public Btn {
public:
    explicit MemoryButton(const juce::String& text) : Btn(text) {}

    bool pointerInside() const { return inside; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    bool inside = false;
};

}  // namespace lr8::gui
