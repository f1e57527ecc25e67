/*
 * Looks up controls in a component tree by text, name, parameter id or type. Two walks carry the
 * rest: findFirst stops at the first match, while visitTree covers the whole tree for the
 * collectors and the wheel count. Both take a parent before its children. Except for
 * collectButtons, the results are plain pointers, valid only as long as the component lives.
 */
#include "selftest/tools/finders.h"

#include "gui/automation/arm_layer.h"
#include "gui/kit/knobs/knob_view.h"
#include "gui/kit/select.h"
#include "gui/overlays/gen_overlay.h"

namespace lr8::gui {

void visitTree(juce::Component& root, const std::function<void(juce::Component&)>& visit) {
    visit(root);
    // Loops over the live child list, so visit must not add or remove components on the way.
    for (juce::Component* child : root.getChildren()) visitTree(*child, visit);
}

// Depth goes before breadth: with children A and B, a match inside A wins over B itself.
juce::Component* findFirst(juce::Component& root, const std::function<bool(juce::Component&)>& matches) {
    if (matches(root)) return &root;
    for (juce::Component* child : root.getChildren())
        if (juce::Component* found = findFirst(*child, matches)) return found;
    return nullptr;
}

juce::TextButton* findTextButton(juce::Component& root, const juce::String& text) {
    // The static_cast holds because the test accepts nothing but a TextButton.
    return static_cast<juce::TextButton*>(findFirst(root, [&](juce::Component& c) {
        const auto* button = dynamic_cast<juce::TextButton*>(&c);
        return button != nullptr && button->getButtonText() == text && button->isShowing();
    }));
}

KnobView* findKnobView(juce::Component& root, const std::string& paramId) {
    return static_cast<KnobView*>(findFirst(root, [&](juce::Component& c) {
        const auto* knob = dynamic_cast<KnobView*>(&c);
        return knob != nullptr && knob->paramId == paramId;
    }));
}

juce::Component* findComponentByName(juce::Component& root, const juce::String& name) {
    return findFirst(root, [&](juce::Component& c) { return c.getName() == name; });
}

std::vector<Select*> collectSelects(juce::Component& root) {
    std::vector<Select*> selects;
    visitTree(root, [&](juce::Component& c) {
        auto* select = dynamic_cast<Select*>(&c);
        if (select != nullptr && select->isShowing() && select->getNumItems() > 0) selects.push_back(select);
    });
    return selects;
}

// A SafePointer turns null when its button is deleted, so callers have to test each one before
// use.
std::vector<juce::Component::SafePointer<juce::Button>> collectButtons(juce::Component& root) {
    std::vector<juce::Component::SafePointer<juce::Button>> buttons;
    visitTree(root, [&](juce::Component& c) {
        auto* button = dynamic_cast<juce::Button*>(&c);
        if (button != nullptr && button->isShowing() && button->isEnabled()) buttons.emplace_back(button);
    });
    return buttons;
}

// Both parameters share one count: one bend and one mod wheel control give 2. bend is overwritten
// at each match and stays null when only mod wheel controls exist.
WheelControls findWheelControls(juce::Component& root) {
    WheelControls found;
    visitTree(root, [&](juce::Component& c) {
        const std::string id = ArmLayer::autoIdOf(&c);
        if (id != "knobPitchBend" && id != "knobModWheel") return;
        ++found.count;
        if (id == "knobPitchBend") found.bend = &c;
    });
    return found;
}

// A GenOverlay counts as well as a button with the text. Neither test asks for visibility, so
// hidden ones count too, and the text match is case-sensitive.
bool findGenerator(juce::Component& root) {
    return findFirst(root, [](juce::Component& c) {
               if (dynamic_cast<GenOverlay*>(&c) != nullptr) return true;
               const auto* button = dynamic_cast<juce::Button*>(&c);
               return button != nullptr && button->getButtonText().contains("RATOR");
           }) != nullptr;
}

}  // namespace lr8::gui
