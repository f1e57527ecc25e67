#pragma once

#include <array>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/drums/drum_pattern_row_geometry.h"
#include "gui/view_context.h"

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// Sixteen numbered circles for the pattern positions of the set the active
// slot plays, in that set's colour. A click selects a pattern (Shift cues
// it); a drag from one circle onto another copies the drum lanes of the first
// onto the second. Message thread.
class DrumPatternRow : public juce::Component {
public:
    static constexpr int kPatterns = 16;

    explicit DrumPatternRow(ViewContext* context);
    ~DrumPatternRow() override;

    // Model lock held; repaints only when something shown changed.
    void refresh(const app::Lyrane& model);

    DrumPatternRowGeometry geometry() const { return {getWidth(), getHeight()}; }
    // Circle p in the row's coordinates.
    juce::Rectangle<float> circle(int p) const { return geometry().circle(p); }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;

    struct Cell {
        bool used = false;
        bool selected = false;
        bool current = false;
        bool operator==(const Cell&) const = default;
    };
    std::array<Cell, kPatterns> cells{};
    int setKind = 0;  // the set the active slot plays: 0 ORIGINAL, 1 CAPTURED, 2 BUILD

private:
    juce::Colour setColour() const;
    void choosePattern(int n, bool cue);

    int pressIndex = -1;
    int dropIndex = -1;
    bool dragMoved = false;
    juce::Point<float> dragPos;
    ViewContext* context;
};

// 0, 1 or 2 for the names of ORIGINAL, CAPTURED and BUILD; any other name
// counts as ORIGINAL.
int setKindOf(const std::string& setName);

}  // namespace lr8::gui
