#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui/automation/lane_row.h"
#include "gui/automation/lanes_geometry.h"
#include "gui/view_context.h"

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// The automation lanes: for every lane a title bar and one row per pattern
// of the LOOP range, its sixteen step values drawn as bars (step lanes) or as
// dots on a line (smooth lanes). A click on a bar folds the lane, its ×
// removes it; a drag in a row draws values, a double click writes the
// parameter's default; a click on a row's name opens its menu. Message
// thread only.
class LanesView : public juce::Component, public juce::SettableTooltipClient {
public:
    static constexpr const char* kComponentName = "lanes";
    static constexpr int kReadoutClearMs = 900;

    explicit LanesView(ViewContext* context);
    ~LanesView() override;

    // Model lock held by the caller. Rebuilds the rows when dirty, when the
    // followed pattern or the LOOP range moved, and the first time; otherwise
    // only follows the playing position.
    void refresh(const app::Lyrane& model, bool dirty);
    // Row height, row and bar rectangles and the content height, which goes
    // to onContentHeight.
    void layout();
    int barAt(juce::Point<int> point) const { return shape.barAt(point); }
    int rowAt(juce::Point<int> point) const { return shape.rowAt(point); }
    // Writes one step of a row's lane through the model (the parameter's
    // default when no value is given) and shows the value badge.
    void setStep(int row, int step, std::optional<double> value);

    void setAvailableHeight(int height) { availableHeight = height; }
    std::function<void(int)> onContentHeight;

    const std::vector<LaneRow>& getRows() const { return rows; }
    const LanesLayout& getLayout() const { return shape; }
    int getContentHeight() const { return shape.contentHeight; }
    const juce::String& readoutText() const { return readout; }
    bool isFolded(const std::string& id) const { return folded.count(id) != 0; }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    LaneStepGeometry stepGeometry() const { return {getWidth(), shape.rowHeight}; }
    void rebuild(const app::Lyrane& model, double pattern, LanePatternRange range);
    void toggleFold(int row);
    void showRowMenu(int row);
    void setStepAt(int row, juce::Point<int> position);

    // Painting, one step each (lanes_view_paint.cpp).
    void paintBar(juce::Graphics& g, int index) const;
    void paintRow(juce::Graphics& g, int index) const;
    void paintNameCell(juce::Graphics& g, const LaneRow& row, int top) const;
    void paintStepArea(juce::Graphics& g, int top) const;
    void paintValues(juce::Graphics& g, const LaneRow& row, int top) const;
    void paintPlayhead(juce::Graphics& g, const LaneRow& row, int top) const;
    void paintBadge(juce::Graphics& g) const;

    std::vector<LaneRow> rows;
    LanesLayout shape;
    std::set<std::string> folded;
    double playStep = -1;
    double playPattern = -1;
    bool built = false;
    int availableHeight = 600;
    int readoutRow = -1;
    int readoutStep = -1;
    double readoutValue = 0;
    juce::String readout;
    ViewContext* context;
    int pressRow = -1;
    int hoverRemove = -1;
    double shownPattern = -1;
    LanePatternRange shownRange;
};

}  // namespace lr8::gui
