/*
 * Actions the steps share: pressing buttons, deferring, taking pictures and refreshing sections.
 * Trouble is reported in two ways: a press that a user could not make throws StepFailure and so
 * leaves the step at once, while waitForPhrase returns a text that the step has to pass on itself.
 * pressNamed only searches and then hands over to press, so the same conditions hold for both.
 */
#include "selftest/steps/step_support.h"

#include "gui/page/lyrane_view.h"
#include "selftest/tools/finders.h"
#include "selftest/tools/synthetic_input.h"

namespace lr8::gui {

namespace {
// isVisible tells a component's own flag only, so a hidden parent is found by walking up.
bool visibleUpToTheTop(const juce::Component& component) {
    for (const juce::Component* c = &component; c != nullptr; c = c->getParentComponent())
        if (!c->isVisible()) return false;
    return true;
}

// The button as a failure text names it: by the caption it was made with,
// else by its text.
juce::String buttonTitle(const juce::Button& button) {
    const juce::String title = button.getName().isNotEmpty() ? button.getName() : button.getButtonText();
    return "\"" + title + "\"";
}
}  // namespace

bool press(juce::Button& button) {
    if (!visibleUpToTheTop(button)) throw StepFailure{"pressed " + buttonTitle(button) + ", which is hidden"};
    if (!button.isEnabled()) throw StepFailure{"pressed " + buttonTitle(button) + ", which is disabled"};
    if (!button.onClick) return false;
    // Runs on the calling thread, so its effects are there when press returns. The framework's own
    // click handling is left out: a button set to toggle on clicks does not flip by itself here.
    button.onClick();
    return true;
}

void clickMiddleOf(juce::Button& button) { simulateClick(button, button.getLocalBounds().getCentre().toFloat()); }

bool pressNamed(juce::Component& root, const juce::String& name) {
    juce::Component* found = findFirst(root, [&name](juce::Component& c) {
        // Visibility is part of the search, so a hidden button of the same name is passed over in
        // favour of a visible one further on.
        return c.getName() == name && dynamic_cast<juce::Button*>(&c) != nullptr && visibleUpToTheTop(c);
    });
    if (found == nullptr) throw StepFailure{"pressed \"" + name + "\", which no visible button is named"};
    return press(*dynamic_cast<juce::Button*>(found));
}

juce::String waitsFor(const juce::String& earlier) { return "DEFERRED: waits for " + earlier; }

juce::String waitForPhrase(const SelfTestRunner& runner) {
    if (runner.savedOriginal.empty()) return waitsFor("the phrase of 8 notes before it");
    return {};
}

void snapshotOnPage(SelfTestRunner& runner, const juce::String& name, juce::Component& section,
                    juce::Rectangle<int> area) {
    // Done before the conversion below, while the area is still in the section's coordinates.
    if (area.getWidth() <= 0 || area.getHeight() <= 0) area = section.getLocalBounds();
    juce::Component& page = runner.getView().getPage();
    runner.snapshot(name, page, page.getLocalArea(&section, area));
}

void raiseDirty(SelfTestRunner& runner) { runner.getView().getContext().hooks->edited(); }

// The position is optional, so its presence is tested before it is read.
bool transportRunning(const app::Lyrane& model) { return model.play.has_value() && model.play->playing; }

void refreshSection(SelfTestRunner& runner, Section& section) {
    withModel(runner, [&section](app::Lyrane& model) { section.refresh(model, true); });
}

void refreshEverySection(SelfTestRunner& runner) {
    LyraneView& view = runner.getView();
    withModel(runner, [&view](app::Lyrane& model) {
        for (Section* section : view.getSections()) section->refresh(model, true);
    });
}

}  // namespace lr8::gui
