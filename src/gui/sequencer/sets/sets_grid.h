#pragma once

#include <array>
#include <optional>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/sequencer/position_states.h"
#include "gui/sequencer/twist/form_menu.h"
#include "gui/sequencer/sets/sets_grid_geometry.h"
#include "gui/view_context.h"

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// The active slot's three pattern sets as three rows of sixteen cells. A click
// shows a set and selects a position, a drag copies a pattern (into BUILD as a
// plain copy, ALT inside ORIGINAL swaps), and a right click on a CAPTURED cell
// opens the FORM menu of that position. Message thread only.
class SetsGrid : public juce::Component, private juce::Timer {
public:
    struct Cell {
        bool used = false;
        bool editing = false;
        bool playing = false;
        bool operator==(const Cell&) const = default;
    };
    static constexpr int kFlashHz = 40;
    static constexpr float kFlashStep = 0.08f;

    explicit SetsGrid(const ViewContext& context);
    ~SetsGrid() override;

    // The panel's refresh, model lock held; full is the pass's dirty flag.
    void refreshFromModel(const app::Lyrane& model, bool full, PositionStates& states);

    std::optional<GridCell> cellAt(juce::Point<int> position) const;
    // Starts the drop flash on a cell.
    void pulse(SetRow row, int col);
    // One tick of the flash: it fades by kFlashStep and stops at 0.
    void fadeFlash();
    // Opens the FORM menu of position 1..16 (asynchronously).
    void showFormMenu(int position);
    // The popup for a menu's entries.
    static juce::PopupMenu buildFormMenu(const std::vector<FormMenuEntry>& entries);
    // What the FORM menu of a position opens on, read under the lock.
    FormMenuContext formMenuContext(int position);

    const Cell& cell(SetRow row, int col) const { return cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]; }
    int formKindAt(int col) const { return formKind[static_cast<std::size_t>(col)]; }
    int formStateAt(int col) const { return formState[static_cast<std::size_t>(col)]; }
    float flashStrength() const { return pulseStrength; }
    bool isFlashing() const { return isTimerRunning(); }

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

private:
    void timerCallback() override;
    SetsGridGeometry geometry() const { return {getWidth(), getHeight()}; }
    bool readForm(const app::Lyrane& model, PositionStates& positionStates);
    bool readCells(const app::Lyrane& model);
    void release(bool shift);

    // Painting steps.
    void paintCell(juce::Graphics& g, const SetsGridGeometry& geo, GridCell at) const;
    void paintFormMarks(juce::Graphics& g, const juce::Rectangle<float>& r, float corner, int col) const;
    void paintPlayingDots(juce::Graphics& g, const SetsGridGeometry& geo) const;
    void paintOverlay(juce::Graphics& g) const;
    void paintDragGhost(juce::Graphics& g, const SetsGridGeometry& geo) const;

    std::array<std::array<Cell, 16>, kSetRows> cells{};
    SetRow viewRow = SetRow::Original;
    SetRow sourceRow = SetRow::Original;
    std::array<int, 16> formKind{};
    std::array<int, 16> formState{};
    const ViewContext* context;
    std::optional<SetsDrag> drag;
    std::optional<GridCell> target;
    juce::Point<int> mousePos;
    float pulseStrength = 0;
    std::optional<GridCell> pulseCell;
};

// Copies a pattern under the lock and raises the dirty flag.
void lockedCopyPattern(const ViewContext& context, const char* fromSet, int from, const char* toSet, int to);

}  // namespace lr8::gui
