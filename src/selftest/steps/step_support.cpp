#include "selftest/steps/step_support.h"

#include "gui/page/lyrane_view.h"
#include "selftest/tools/finders.h"

namespace lr8::gui {

bool press(juce::Button& button) {
    if (!button.onClick) return false;
    button.onClick();
    return true;
}

bool pressNamed(juce::Component& root, const juce::String& name) {
    auto* button = dynamic_cast<juce::Button*>(findComponentByName(root, name));
    return button != nullptr && press(*button);
}

juce::String waitsFor(const juce::String& earlier) { return "DEFERRED: waits for " + earlier; }

juce::String waitForPhrase(const SelfTestRunner& runner) {
    if (runner.savedOriginal.empty()) return waitsFor("the phrase of 8 notes before it");
    return {};
}

void snapshotOnPage(SelfTestRunner& runner, const juce::String& name, juce::Component& section,
                    juce::Rectangle<int> area) {
    if (area.getWidth() <= 0 || area.getHeight() <= 0) area = section.getLocalBounds();
    juce::Component& page = runner.getView().getPage();
    runner.snapshot(name, page, page.getLocalArea(&section, area));
}

void raiseDirty(SelfTestRunner& runner) { runner.getView().getContext().hooks->dirty.exchange(true); }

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
