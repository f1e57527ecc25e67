#pragma once

#include <array>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/kit/section.h"

namespace lr8::gui {

// The four character pads of the active slot's sound: TONE, SPACE, MOTION and
// SHAPE. Each pad is an XY field whose dot sets its two pad parameters; a
// double click puts it back to the preset (the middle). Draws nothing itself.
class PadCard : public Section {
public:
    class Pad : public juce::Component, public juce::SettableTooltipClient {
    public:
        Pad(ViewContext* context, int index);

        // Model lock held: takes the model's position unless dragging.
        void refreshFrom(const app::Lyrane& model);

        void paint(juce::Graphics& g) override;
        void mouseDown(const juce::MouseEvent& event) override;
        void mouseDrag(const juce::MouseEvent& event) override;
        void mouseUp(const juce::MouseEvent& event) override;
        void mouseDoubleClick(const juce::MouseEvent& event) override;

        ViewContext* const context;
        const int index;
        double x = 0;  // -1..1, 0 = the preset
        double y = 0;  // -1..1, up positive
        bool hasTargets = true;
        bool dragging = false;

    private:
        void setFromMouse(juce::Point<float> mouse);
        void sendPosition(double px, double py);
        void sendTouch(bool down);
    };

    explicit PadCard(ViewContext* context);

    void refresh(const app::Lyrane& model, bool dirty) override;
    int preferredHeight(int) override { return 246; }
    void paint(juce::Graphics&) override {}
    void resized() override;

    std::array<std::unique_ptr<Pad>, 4> pads;
};

}  // namespace lr8::gui
