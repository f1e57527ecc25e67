#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

// Scrolls the page while the right mouse button drags anywhere on it, so the
// page follows the mouse; the controls under the mouse still receive the
// same events. Listens to the page and all its nested children.
class PageScroller : public juce::MouseListener {
public:
    explicit PageScroller(juce::Viewport& viewport) : viewport(viewport) {}

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

private:
    juce::Viewport& viewport;
    bool active = false;
    int pressScreenY = 0;
    int pressViewY = 0;
};

}  // namespace lr8::gui
