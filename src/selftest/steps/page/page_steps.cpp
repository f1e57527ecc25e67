/*
 * Checks the page's width, the automation panel, arm mode and the last pictures. Two steps rest on
 * state they don't set up themselves: startAlone wants the automation panel still closed, and
 * closingSnapshots wants it open.
 */
#include "selftest/steps/page/page_steps.h"

#include "gui/page/lyrane_view.h"
#include "selftest/tools/synthetic_input.h"

namespace lr8::gui::steps {

namespace {
constexpr int kAloneWidth = 917;
constexpr int kAloneColumnX = 20;
}  // namespace

juce::String startAlone(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    runner.snapshot("start_alone.png", view);
    // The width and the column's place are compared exactly, so a change of the page's layout has
    // to be carried over to the constants above.
    if (!view.getAutoSection().isVisible() && view.getWidth() == kAloneWidth && view.getColumn().getX() == kAloneColumnX)
        return {};
    return "window " + juce::String(view.getWidth()) + " lyrane x " + juce::String(view.getColumn().getX());
}

juce::String automationOpen(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    view.showAutomation(true);
    if (view.getAutoSection().isVisible() && view.getWidth() == view.viewWidth()) return {};
    return "window " + juce::String(view.getWidth());
}

juce::String escapeDisarms(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    runner.snapshot("automation_armed.png", view);
    // Nothing here arms the page, so arm mode must already be on for the key to have something to
    // end.
    pressEscapeKey(view);
    if (!view.isArmMode() && !view.getArmLayer().isVisible()) return {};
    return "still armed";
}

juce::String closingSnapshots(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    runner.snapshot("window.png", view);
    runner.snapshot("drums.png", view.getDrumSection());
    runner.snapshot("automation_only.png", view);
    return view.getAutoSection().isVisible() ? juce::String() : juce::String("panels");
}

}  // namespace lr8::gui::steps
