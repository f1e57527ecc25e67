#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/sequencer/sets/loop_bar_geometry.h"
#include "gui/view_context.h"

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// The LOOP bar under the pattern sets grid: two ends dragged over the grid's
// columns set the range of patterns that loop; a double click takes all
// sixteen. Message thread only.
class LoopBar : public juce::Component, public juce::SettableTooltipClient {
public:
    explicit LoopBar(const ViewContext& context);

    // The panel's refresh, model lock held: copies the LOOP range and the
    // NEXT flag unless an end is held.
    void refreshFromModel(const app::Lyrane& model);

    LoopEnds ends() const { return range; }
    LoopHandle heldEnd() const { return handle; }
    bool nextChainOn() const { return nextOn; }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

private:
    LoopBarGeometry geometry() const { return {getWidth()}; }
    void setRange(LoopEnds ends);
    void paintHandle(juce::Graphics& g, const LoopBarGeometry& geo, int position, bool held, float alpha) const;

    LoopEnds range;
    bool nextOn = false;
    const ViewContext* context;
    LoopHandle handle = LoopHandle::None;
};

}  // namespace lr8::gui
