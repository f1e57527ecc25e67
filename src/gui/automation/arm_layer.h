#pragma once

#include <set>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

class LyraneView;

// Lies over the whole page while arm mode is on: outlines every control that
// stands for an automatable parameter (green when it has a lane already),
// lets one be dragged with a bubble naming it, and makes its lanes when it is
// dropped on the automation panel. Clicks inside the automation panel pass
// through; a click on nothing leaves arm mode. Message thread.
class ArmLayer : public juce::Component {
public:
    explicit ArmLayer(LyraneView& owner);

    // Model lock held: the automatable ids and the ids with a lane.
    void rebuild(const app::Lyrane& model);

    // The parameter id a control stands for: a knob's own, else its "autoId"
    // property; empty for none.
    static std::string autoIdOf(const juce::Component* component);
    // The controls that can be armed now, in page order.
    std::vector<juce::Component*> candidates() const;
    // A candidate's bounds in the layer, clipped by the viewports around it.
    juce::Rectangle<int> visibleBounds(juce::Component& candidate) const;
    // Where a press catches a candidate: knobs their visible bounds, the
    // thinner controls a little more.
    juce::Rectangle<int> hitBox(juce::Component& candidate) const;
    // "PERF / BEND": the parameter's group and name; the id when unknown.
    juce::String dragLabel(const std::string& id) const;

    bool hitTest(int x, int y) override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

    juce::Component* source = nullptr;
    juce::Point<int> mousePos;
    bool dragging = false;
    std::set<std::string> automatable;
    std::set<std::string> withLane;

private:
    void visit(juce::Component& component, std::vector<juce::Component*>& found) const;
    void paintOutline(juce::Graphics& g, juce::Component& candidate);
    void paintBubble(juce::Graphics& g);
    void dropOnAutomation(const std::string& id, const std::string& secondId);

    LyraneView& view;
    juce::Point<int> pressPos;
};

}  // namespace lr8::gui
