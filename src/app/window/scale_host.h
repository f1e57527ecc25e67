#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::app {

// Carries the main view in the window and scales it to fit the display: the
// view is always laid out at its own width and drawn through a transform, so
// mouse positions inside it need no conversion. Where the window manager
// gives the window another size, the view stays whole and centred in it
// (see placeViewInArea), with the page's own backdrop round it.
class ScaleHost : public juce::Component {
public:
    explicit ScaleHost(std::unique_ptr<juce::Component> view);
    ~ScaleHost() override;

    // Fits the view to the display that holds the window (see ScaleFit) and
    // keeps the window inside that display.
    void fitToDisplay();

    juce::Component* view() const { return hosted.get(); }
    double scale() const { return scaleFactor; }

    void resized() override { placeView(); }
    void paint(juce::Graphics& g) override;
    void parentHierarchyChanged() override { fitToDisplay(); }
    void childBoundsChanged(juce::Component* child) override;

private:
    // Scales and centres the view in the host's bounds as they are.
    void placeView();

    std::unique_ptr<juce::Component> hosted;
    // What the fit chose, and what the view is drawn at in the host.
    double fitScale = 1.0;
    double scaleFactor = 1.0;
    bool fitting = false;
    bool placing = false;
};

}  // namespace lr8::app
