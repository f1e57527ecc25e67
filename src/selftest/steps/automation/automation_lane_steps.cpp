/*
 * Clicks at computed points in the automation panel's lanes view, then reads the model or the
 * panel's row bounds to see whether the click did its work. An empty text means success. The
 * checks lean on lanes that must already exist: removing one needs both a pitch bend and a tone X
 * lane, and painting needs a tone X lane in the edited pattern. Clicks are made outside withModel,
 * and the model is read again afterwards.
 */
#include "selftest/steps/automation/automation_lane_steps.h"

#include <algorithm>

#include "gui/page/lyrane_view.h"
#include "selftest/steps/automation/automation_step_support.h"
#include "selftest/steps/step_support.h"
#include "selftest/tools/finders.h"
#include "selftest/tools/snapshot.h"
#include "selftest/tools/synthetic_input.h"

namespace lr8::gui::steps {

namespace {
// The x sits this far left of a bar's right edge.
constexpr int kCrossFromRight = 15;
// A fold click lands this far into the bar, clear of its x.
constexpr int kFoldClickX = 60;
// A range of 2 to 4 shows patterns 2, 3 and 4 as rows 0, 1 and 2, so row 1 is pattern 3. The range
// and the two middle values must change together.
constexpr int kLaneRangeLo = 2;
constexpr int kLaneRangeHi = 4;
constexpr int kWholeRangeHi = 16;
constexpr int kMiddleRow = 1;
constexpr double kMiddlePattern = 3;
// Counted from 0, so this is the step the failure text calls step 5.
constexpr int kFifthStep = 4;
// Near the top of a row a click writes a value above this.
constexpr double kHighValue = 0.9;
// Caps the picture by lane count: two lanes give at most 324 pixels, or the view's height if that
// is less.
constexpr int kSnapshotPerLane = 162;
constexpr int kFoldedSnapshotHeight = 140;
constexpr float kFirstRowY = 20;

}  // namespace

juce::String laneCrossRemoves(SelfTestRunner& runner) {
    AutoSection& panel = runner.getView().getAutoSection();
    // Passing needs this to be the one pitch bend lane, since the check afterwards looks for any
    // lane of that id.
    const int lane = withModel(runner, [](app::Lyrane& model) { return lastLaneIndex(model, kPitchBendParam); });
    if (lane < 0) return "no lane";
    const juce::Rectangle<int> bar = panel.laneBarBounds(lane);
    const juce::Point<int> cross(bar.getRight() - kCrossFromRight, bar.getY() + bar.getHeight() / 2);
    simulateClick(panel.lanesView(), cross.toFloat());
    const bool onlyThatOne = withModel(
        runner, [](app::Lyrane& model) { return !hasLane(model, kPitchBendParam) && hasLane(model, kToneXParam); });
    return onlyThatOne ? juce::String() : juce::String("the lane is still there (or the other one went too)");
}

juce::String loopRangeRows(SelfTestRunner& runner) {
    AutoSection& panel = runner.getView().getAutoSection();
    LanesView& rows = panel.lanesView();
    const int laneCount = withModel(runner, [](app::Lyrane& model) {
        model.setLoopRange(kLaneRangeLo, kLaneRangeHi);
        return static_cast<int>(model.lanes.size());
    });
    if (laneCount == 0) return "no lane";
    // The panel must take in the new range before the picture is made and the row bounds are read,
    // as both depend on the rows shown.
    withModel(runner, [&panel](app::Lyrane& model) { panel.refresh(model, true); });
    runner.snapshot("lanes_range.png", rows,
                    {0, 0, rows.getWidth(), std::min(kSnapshotPerLane * laneCount, rows.getHeight())});

    const juce::Rectangle<int> middle = panel.laneRowBounds(0, kMiddleRow);
    if (middle.isEmpty()) return "no P3 row";
    simulateClick(rows,
                  {laneColumnX(rows.getWidth(), kFifthStep), static_cast<float>(middle.getY() + lanes::kRowInset)});
    const bool written = withModel(runner, [](app::Lyrane& model) {
        const std::optional<double> value = laneStepValue(model, kMiddlePattern, model.lanes.front().id, kFifthStep);
        return value.has_value() && *value > kHighValue;
    });
    // The whole range 1 to 16 is put back before the verdict is returned, so a click that wrote
    // nothing still leaves the full range for later steps.
    withModel(runner, [&panel](app::Lyrane& model) {
        model.setLoopRange(1, kWholeRangeHi);
        panel.refresh(model, true);
    });
    return written ? juce::String() : juce::String("P3's step 5 not written");
}

juce::String laneBarFolds(SelfTestRunner& runner) {
    AutoSection& panel = runner.getView().getAutoSection();
    const juce::Rectangle<int> bar = panel.laneBarBounds(0);
    if (bar.isEmpty()) return "no lane";
    const juce::Point<float> at(static_cast<float>(bar.getX() + kFoldClickX), bar.getY() + bar.getHeight() * 0.5f);
    LanesView& rows = panel.lanesView();
    // Both clicks use the same point, which relies on the first lane's bar staying where it is
    // when the lane folds. Empty bounds for the lane's first row are the sign that it is folded.
    simulateClick(rows, at);
    const bool folded = panel.laneRowBounds(0, 0).isEmpty();
    runner.snapshot("lane_folded.png", rows, {0, 0, rows.getWidth(), kFoldedSnapshotHeight});
    simulateClick(rows, at);
    const bool open = !panel.laneRowBounds(0, 0).isEmpty();
    if (folded && open) return {};
    return "folded " + verdictText(folded) + ", open " + verdictText(open);
}

juce::String lanePaints(SelfTestRunner& runner) {
    juce::Component* rows = findComponentByName(runner.getView(), LanesView::kComponentName);
    if (rows == nullptr) return "no lanes";
    simulateClick(*rows, {laneColumnX(rows->getWidth(), kThirdStep), kFirstRowY});
    const bool painted = withModel(runner, [](app::Lyrane& model) {
        // Only the presence of a value at the third step is judged, not how high it is.
        return laneStepValue(model, model.editingSeq, kToneXParam, kThirdStep).has_value();
    });
    return painted ? juce::String() : juce::String("no point");
}

}  // namespace lr8::gui::steps
