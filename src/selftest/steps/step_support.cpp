#include "selftest/steps/step_support.h"

#include "gui/page/lyrane_view.h"
#include "json/value.h"
#include "model/pattern_json.h"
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

bool transportRunning(const app::Lyrane& model) { return model.play.has_value() && model.play->playing; }

juce::String waitForPhrase(const SelfTestRunner& runner) {
    if (runner.savedOriginal.empty()) return juce::String("DEFERRED: the phrase of 8 notes before it") + kNotBuiltYet;
    return {};
}

std::string currentPatternText(const app::Lyrane& model) {
    const model::Pattern* pattern = model.currentPattern();
    return pattern != nullptr ? json::stringifyJson(model::patternToJson(*pattern, false), 0) : std::string();
}

void snapshotSequencerArea(SelfTestRunner& runner, const juce::String& name, juce::Rectangle<int> area) {
    LyraneView& view = runner.getView();
    juce::Component& page = view.getPage();
    runner.snapshot(name, page, page.getLocalArea(&view.getSeqSection(), area));
}

void refreshSection(SelfTestRunner& runner, Section& section) {
    withModel(runner, [&section](app::Lyrane& model) { section.refresh(model, true); });
}

}  // namespace lr8::gui
