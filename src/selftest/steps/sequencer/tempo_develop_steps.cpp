/*
 * Moves the tempo knob and the develop amount as a user would and checks that the model takes the
 * values. Both sliders are set with synchronous notifications, so their callbacks have finished
 * before the model is read. The develop step also checks that the row's controls are visible; an
 * empty string means a pass.
 */
#include "selftest/steps/sequencer/tempo_develop_steps.h"

#include <cmath>

#include "gui/page/lyrane_view.h"
#include "selftest/steps/step_support.h"
#include "selftest/tools/finders.h"

namespace lr8::gui::steps {

namespace {
constexpr double kTempo = 140;
constexpr double kTempoTolerance = 0.01;
constexpr double kAmount = 40;
constexpr double kAmountAtRest = 25;
const juce::Rectangle<int> kParamsArea{0, 130, 842, 165};
}  // namespace

juce::String tempoKnobSetsBpm(SelfTestRunner& runner) {
    KnobView* knob = findKnobView(runner.getView(), "knobTempo");
    if (knob == nullptr) return "no tempo knob";
    knob->slider.setValue(kTempo, juce::sendNotificationSync);
    const double bpm = withModel(runner, [](app::Lyrane& model) { return model.bpm; });
    return std::abs(bpm - kTempo) < kTempoTolerance ? juce::String() : "bpm " + juce::String(bpm);
}

juce::String developRow(SelfTestRunner& runner) {
    SeqSection& seq = runner.getView().getSeqSection();
    seq.evolveAmount.setValue(kAmount, juce::sendNotificationSync);
    // An exact comparison works because 40 has an exact double form; the tempo check above allows
    // 0.01 instead.
    const bool amount = withModel(runner, [](app::Lyrane& model) { return model.devAmount == kAmount; });
    snapshotOnPage(runner, "random_params.png", seq, kParamsArea);
    // Put back to 25 whatever the check found, after the snapshot so that the picture shows 40.
    seq.evolveAmount.setValue(kAmountAtRest, juce::sendNotificationSync);
    const bool shown = seq.evolve.isVisible() && seq.evolve.getButtonText().startsWith("EVOLVE P") &&
                       seq.evolveAmount.isVisible() && seq.evolveReseed.isVisible() && seq.evolveMenu.isVisible();
    return amount && shown ? juce::String() : juce::String("EVOLVE");
}

}  // namespace lr8::gui::steps
