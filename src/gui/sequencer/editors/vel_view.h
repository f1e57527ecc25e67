#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/sequencer/editors/vel_geometry.h"
#include "gui/view_context.h"

namespace lr8::gui {

class RollView;

// The velocity lane under the piano roll: one bar per note of the roll's own
// list, in the roll's columns; a drag over a step sets the velocity of the
// notes starting there. Folds to a thin strip. Message thread only.
class VelView : public juce::Component, public juce::SettableTooltipClient {
public:
    static constexpr const char* kComponentName = "vel";
    static constexpr int kReadoutClearMs = 900;

    VelView(const ViewContext& context, const RollView& roll);

    void setOpen(bool shouldBeOpen);
    bool isOpen() const { return open; }
    // Velocity edit at a point.
    void dragAt(juce::Point<int> position);
    // One velocity change with its read-out.
    void setStepVelocity(int step, double value);
    const juce::String& readoutText() const { return readout; }

    VelGeometry geometry() const;

    // Called after open changed; the panel lays itself out again.
    std::function<void()> onToggle;

    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

private:
    void paintGrid(juce::Graphics& g, const VelGeometry& geo) const;
    void paintBars(juce::Graphics& g, const VelGeometry& geo) const;
    void paintReadout(juce::Graphics& g, const VelGeometry& geo) const;
    void beginEdit();
    void endEdit();

    bool open = false;
    int readoutStep = -1;
    juce::String readout;
    bool dragging = false;
    bool hover = false;
    const ViewContext* context;
    const RollView* roll;
};

}  // namespace lr8::gui
