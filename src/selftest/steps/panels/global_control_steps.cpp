#include "selftest/steps/panels/global_control_steps.h"

#include <algorithm>
#include <cmath>

#include "gui/page/lyrane_view.h"
#include "selftest/steps/automation/automation_steps.h"
#include "selftest/steps/step_support.h"

namespace lr8::gui::steps {

namespace {
// What the model performs (percent) with the MOD WHEEL step's knob value.
constexpr double kModWheelPercent = kModWheelStepValue * 100;
constexpr double kSliderTolerance = 0.000001;

// The CLEAR menu's picture: 8 px around the menu at its sides and bottom,
// from y 60 of the page (the CLEAR button above it included).
constexpr int kClearMargin = 8;
constexpr int kClearTop = 60;
}  // namespace

juce::String modWheelSliderFollows(SelfTestRunner& runner) {
    const auto [knob, perf] = withModel(runner, [](app::Lyrane& model) {
        const app::Param* param = model.findParam("knobModWheel");
        return std::pair{param != nullptr ? param->value : -1.0, model.modWheel};
    });
    if (knob != kModWheelStepValue)
        return waitsFor("the MOD WHEEL knob at 0.6 of the step before it");
    const double slider = runner.getView().getGlobalControls().modWheel.getValue();
    if (std::abs(slider - kModWheelStepValue) <= kSliderTolerance && perf == kModWheelPercent) return {};
    return "slider " + juce::String(slider) + ", perf " + juce::String(perf);
}

void snapshotClearMenu(SelfTestRunner& runner, const juce::String& name) {
    LyraneView& view = runner.getView();
    const ClearMenu& menu = view.getClearMenu();
    const int height = std::max(0, menu.getBottom() + kClearMargin - kClearTop);
    runner.snapshot(name, view.getPage(),
                    {menu.getX() - kClearMargin, kClearTop, menu.getWidth() + 2 * kClearMargin, height});
}

juce::String clearOpensMenu(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    press(view.getGlobalControls().clear);
    snapshotClearMenu(runner, "clear_menu.png");
    const ClearMenu& menu = view.getClearMenu();
    const bool opened = menu.isVisible() && !menu.confirm.isEnabled() && menu.scope.getToggleState();
    return opened ? juce::String() : juce::String("menu");
}

}  // namespace lr8::gui::steps
