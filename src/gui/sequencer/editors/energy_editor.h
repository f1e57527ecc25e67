#pragma once

#include <array>
#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/kit/buttons/btn.h"
#include "gui/view_context.h"

namespace lr8::gui {

// The plot of the curve editor and its two mappings, pure arithmetic.
struct EnergyPlot {
    juce::Rectangle<int> area;

    struct Edit {
        int position;  // 1..16
        double value;  // 0..100, not yet rounded
    };
    // What a press or drag at `point` sets: only inside the plot's columns,
    // up to 6 px above or below it, and only for positions after the motif
    // `lo` up to `hi`.
    std::optional<Edit> editAt(juce::Point<int> point, int lo, int hi) const;
    double columnWidth() const { return area.getWidth() / 16.0; }
    double yOf(double value) const { return (1.0 - value / 100.0) * area.getHeight() + area.getY(); }
    double middle() const { return area.getHeight() * 0.5 + area.getY(); }
};

// Edits the two EVOLVE curves, ENERGY and GROOVE: one value 0..100 per
// pattern position, 50 meaning as the motif. Over the LOOP range the first
// position is the motif ("M", fixed at 50); the later ones are dragged up or
// down, or shaped at once by FLAT / RISE / FALL / ARCH. The values live in the
// model; the editor draws from its own copy. Message thread only.
class EnergyEditor : public juce::Component {
public:
    static constexpr int kWidth = 470;
    static constexpr int kHeight = 196;
    using Curve = std::array<double, 16>;

    explicit EnergyEditor(ViewContext* context);

    // Copies both curves and the LOOP range from the model (taking its lock).
    void reload();
    // The panel's refresh while the editor is open, and reload: repaints only
    // when something differs. lo is held to 1..16, hi to lo..16.
    void setCurves(const Curve& energyValues, const Curve& grooveValues, int loopLo, int loopHi);
    // One point edit at a position in the editor.
    void editAt(juce::Point<int> point);

    bool editsGroove() const { return grooveTab; }
    EnergyPlot plot() const { return {{plotX, plotY, plotW, plotH}}; }
    Btn& tabButton(int index) { return tabs[static_cast<std::size_t>(index)]; }
    Btn& shapeButton(int index) { return shapes[static_cast<std::size_t>(index)]; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;

private:
    void chooseTab(bool groove);
    void applyShape(const char* shape);
    void paintCaptions(juce::Graphics& g) const;
    void paintBars(juce::Graphics& g) const;

    std::array<Btn, 2> tabs{Btn{"ENERGY", ButtonTone::plain, 10.0f}, Btn{"GROOVE", ButtonTone::plain, 10.0f}};
    bool grooveTab = false;
    std::array<Btn, 4> shapes{Btn{"FLAT", ButtonTone::plain, 10.0f}, Btn{"RISE", ButtonTone::plain, 10.0f},
                              Btn{"FALL", ButtonTone::plain, 10.0f}, Btn{"ARCH", ButtonTone::plain, 10.0f}};
    Curve energy{};
    Curve groove{};
    int lo = 1;
    int hi = 16;
    int plotX = 0, plotY = 0, plotW = 0, plotH = 0;
    ViewContext* context;
};

// Opens an editor in a call-out box pointing at `anchor` (the EVOLVE menu
// button), in the light look. Normally launched asynchronously and owned by
// the box; while the self-test runs the box is built at once and held modal
// so the next step finds it. The pointer follows the editor's life.
juce::Component::SafePointer<EnergyEditor> openEnergyCurves(ViewContext* context, juce::Component& anchor);

}  // namespace lr8::gui
