#include "selftest/steps/step_support.h"

#include <typeinfo>

#include "selftest/tools/finders.h"

namespace lr8::gui {

juce::String deferUntilBuilt(const juce::Component& panel, const juce::String& what) {
    // The stand-ins' class names say what they are; the real panels' never do.
    const juce::String type = typeid(panel).name();
    if (type.contains("StandIn") || type.contains("EmptySection")) return "DEFERRED: " + what + kNotBuiltYet;
    return {};
}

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

}  // namespace lr8::gui
