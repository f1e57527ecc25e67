/*
 * Presses the buttons of the main view through their click functions and then checks that the
 * model's parameters are still in range. everyButtonPressed collects the buttons once, as weak
 * pointers, and pressButtons walks that list, asking auditSkips before each press, so buttons that
 * a press creates are not visited. The filter from the environment decides both which buttons are
 * pressed and how many passes are made.
 */
#include "selftest/audits/button_audit.h"

#include <cmath>
#include <iostream>

#include "gui/page/lyrane_view.h"
#include "selftest/steps/step_support.h"
#include "selftest/tools/finders.h"
#include "session/lyrane.h"

namespace lr8::gui {

namespace {
constexpr const char* kFilterVariable = "LR8_AUDIT_ONLY";
// Exact texts of the buttons that open the File menu, the preset files, the
// MIDI setup, the clear menus and the About window.
constexpr const char* kSkipTexts[] = {"FILE",         "File",         "Import", "Export", "IMPORT", "EXPORT",
                                      "Connect MIDI", "CONNECT MIDI", "MIDI",   "Clear",  "CLEAR",  "ABOUT"};
// Tooltip words of actions that reach files, the device or delete work.
constexpr const char* kRiskyWords[] = {"file", "Audio output", "Clear:", "project", "Delete every", "MIDI"};
// Room for rounding: with a maximum of 1, a value of 1.0000000005 still passes.
constexpr double kRangeSlack = 1e-9;

// The whole text must match, case included.
bool isSkipText(const juce::String& text) {
    for (const char* skip : kSkipTexts)
        if (text == skip) return true;
    return false;
}

// A word counts anywhere in the tooltip and in any case, so "Profile" is risky through "file".
bool isRisky(const juce::String& tooltip) {
    for (const char* word : kRiskyWords)
        if (tooltip.containsIgnoreCase(word)) return true;
    return false;
}

bool pressable(juce::Button* button, const juce::String& filter) {
    return button != nullptr && button->isShowing() && button->isEnabled() && !auditSkips(*button, filter);
}
}  // namespace

juce::String buttonAuditFilter() { return juce::SystemStats::getEnvironmentVariable(kFilterVariable, {}); }

bool auditSkips(juce::Button& button, const juce::String& filter) {
    const juce::String text = button.getButtonText();
    // Tested before the filter is looked at, so no filter can bring these buttons back.
    if (isSkipText(text)) return true;
    if (dynamic_cast<const juce::TextButton*>(&button) != nullptr &&
        (text.containsIgnoreCase("export") || text.containsIgnoreCase("import")))
        return true;
    const juce::String tooltip = button.getTooltip();
    const bool risky = isRisky(tooltip);
    if (risky && filter.isEmpty()) return true;
    // With no filter, risky buttons have already returned and the rest are pressed. With one, the
    // tooltip must contain it, whether risky or not: "Delete every" lets through a risky button
    // whose tooltip says so.
    return (risky || filter.isNotEmpty()) && !tooltip.containsIgnoreCase(filter);
}

unsigned pressButtons(const std::vector<juce::Component::SafePointer<juce::Button>>& buttons, int passes,
                      const juce::String& filter, const std::function<void()>& refresh) {
    unsigned presses = 0;
    for (int pass = 0; pass < passes; ++pass) {
        for (const auto& entry : buttons) {
            // Null once an earlier press or refresh has deleted the button; pressable then turns
            // it down.
            juce::Button* button = entry.getComponent();
            if (!pressable(button, filter)) continue;
            // A copy: the press may delete the button and its function with it.
            if (const std::function<void()> click = button->onClick) click();
            // From here on `button` may be gone and must not be used.
            juce::PopupMenu::dismissAllActiveMenus();
            refresh();
            // A button without a click function is counted too.
            ++presses;
        }
    }
    return presses;
}

bool parametersInRange(const app::Lyrane& model) {
    for (const std::string& id : model.paramOrder) {
        const app::Param* param = model.findParam(id);
        if (param == nullptr) continue;
        const double value = param->value;
        // NaN compares false with both bounds, so it needs the test of its own.
        if (!std::isfinite(value) || value < param->min - kRangeSlack || value > param->max + kRangeSlack)
            return false;
    }
    return true;
}

namespace steps {

juce::String everyButtonPressed(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    // Only buttons that show are pressed, so the automation section has to be open first.
    if (!view.getAutoSection().isVisible()) view.showAutomation(true);
    const auto buttons = collectButtons(view);
    const juce::String filter = buttonAuditFilter();
    const unsigned presses =
        pressButtons(buttons, filter.isEmpty() ? 2 : 1, filter, [&runner] { refreshEverySection(runner); });
    const bool inRange = withModel(runner, [](app::Lyrane& model) { return parametersInRange(model); });
    runner.snapshot("after_buttons.png", view);
    // The run ends with the device dialog open, as a user would leave it.
    if (filter.isEmpty()) press(view.getGlobalControls().connectMidi);
    std::cout << "INFO  " << presses << " button presses" << std::endl;
    // An empty string reports no fault.
    return inRange ? juce::String() : juce::String("a knob out of its range");
}

}  // namespace steps

}  // namespace lr8::gui
