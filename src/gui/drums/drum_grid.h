#pragma once

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/drums/drum_grid_geometry.h"
#include "gui/view_context.h"

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// The drum grid: the eleven lanes of the drum pattern in view, sixteen step
// cells each with their velocities, a mute, a solo and an echo-send knob at
// the head of every lane, and a column over the playing step. A click turns a
// cell on, a drag on a cell sets its velocity, a double click clears it; the
// knob is dragged up and down. Message thread.
class DrumGrid : public juce::Component {
public:
    // `selectedLane` is the drum panel's selected lane; the grid repaints when it changes.
    DrumGrid(ViewContext* context, const int* selectedLane);
    ~DrumGrid() override;

    // Model lock held. Copies the cells only when `dirty`; otherwise compares
    // the playing step, the selected lane and the sends and repaints on a change.
    void refresh(const app::Lyrane& model, bool dirty);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

    struct Cell {
        bool on = false;
        double velocity = 1.0;
    };
    static constexpr int kLanes = DrumGridGeometry::kLanes;
    static constexpr int kSteps = DrumGridGeometry::kSteps;

    // The view's copies of the model, as the last refresh left them.
    std::array<std::array<Cell, kSteps>, kLanes> cells{};
    std::array<bool, kLanes> laneMute{};
    std::array<bool, kLanes> laneSolo{};
    std::array<double, kLanes> laneSend{};
    double start = 1.0;
    double length = 16.0;
    double playStep = -1;
    double pattern = 1.0;

private:
    DrumGridGeometry geometry() const { return DrumGridGeometry(getWidth()); }
    void copyPattern(const app::Lyrane& model);
    void paintLaneButton(juce::Graphics& g, juce::Rectangle<float> area, const char* letter, bool on) const;
    void paintCell(juce::Graphics& g, int lane, int step) const;
    void paintSendKnob(juce::Graphics& g, int lane) const;
    void pressCell(int lane, int step, const juce::MouseEvent& e);

    int seenSelectedLane = -1;
    ViewContext* context;
    const int* selectedLane;
    int dragLane = -1;
    int dragStep = -1;
    int pressX = 0;
    int pressY = 0;
    int knobLane = -1;
    double dragStart = 0;
    bool cellOn = false;
    bool dragging = false;
};

// The 34 x 34 send-knob picture, decoded once. Message thread.
const juce::Image& sendKnobPicture();

}  // namespace lr8::gui
