/*
 * Opens the curve editor over a shortened LOOP range and clicks RISE on its ENERGY and GROOVE
 * tabs. The curves are judged by energyRiseShaped and grooveRiseShaped, each one row later in the
 * script.
 */
#include "selftest/steps/sequencer/curve_editor_steps.h"

#include "gui/page/lyrane_view.h"
#include "selftest/steps/step_support.h"

namespace lr8::gui::steps {

namespace {
constexpr double kCurveRangeLo = 1, kCurveRangeHi = 6;
constexpr int kGrooveTab = 1;
constexpr int kRiseShape = 1;  // FLAT, RISE, FALL, ARCH

EnergyEditor* openEditor(SelfTestRunner& runner) { return runner.getView().getSeqSection().curveEditor(); }
}  // namespace

juce::String energyCurveOpens(SelfTestRunner& runner) {
    // RISE is meant to shape P1 to P6 only; the later check wants 100 at P6 and still 50 at P7.
    withModel(runner, [](app::Lyrane& model) { model.setLoopRange(kCurveRangeLo, kCurveRangeHi); });
    SeqSection& seq = runner.getView().getSeqSection();
    seq.openEnergyCurves();
    return seq.curveEditor() != nullptr ? juce::String() : juce::String("the curves");
}

juce::String energyRisePressed(SelfTestRunner& runner) {
    EnergyEditor* editor = openEditor(runner);
    if (editor == nullptr) return "the ENERGY curve opened";
    // triggerClick returns before the click is handled, so there is no result to check yet.
    editor->shapeButton(kRiseShape).triggerClick();
    return {};
}

juce::String grooveRisePressed(SelfTestRunner& runner) {
    EnergyEditor* editor = openEditor(runner);
    if (editor == nullptr) return "the curves opened";
    // The tab button's own action: the groove flag on, both tabs' toggles
    // set without notification, the editor repainted.
    press(editor->tabButton(kGrooveTab));
    editor->repaint();
    editor->shapeButton(kRiseShape).triggerClick();
    return {};
}

}  // namespace lr8::gui::steps
