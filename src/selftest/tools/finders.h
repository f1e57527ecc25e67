#pragma once

#include <functional>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::gui {

class KnobView;
class Select;

// Walks the tree depth first from `root`: the component itself, then each
// child in the framework's child order (back to front). Message thread.
void visitTree(juce::Component& root, const std::function<void(juce::Component&)>& visit);

// The first component of the walk for which `matches` is true; children are
// searched only until one matches. Null when none does.
juce::Component* findFirst(juce::Component& root, const std::function<bool(juce::Component&)>& matches);

// The first showing text button whose text is exactly `text` (case-sensitive).
juce::TextButton* findTextButton(juce::Component& root, const juce::String& text);
// The first knob bound to exactly this parameter id, showing or not.
KnobView* findKnobView(juce::Component& root, const std::string& paramId);
// The first component whose name is exactly `name`, of any kind, showing or not.
juce::Component* findComponentByName(juce::Component& root, const juce::String& name);

// Whether the tree holds anything of the idea generator: a button whose text
// contains "RATOR" (children are searched only until one matches).
bool findGenerator(juce::Component& root);

// What the wheel knob finder sees: how many controls stand for the pitch-bend
// or the mod-wheel parameter (a knob's parameter id, else its "autoId"), and
// the last pitch-bend one.
struct WheelControls {
    int count = 0;
    juce::Component* bend = nullptr;
};
WheelControls findWheelControls(juce::Component& root);

// Every showing select with at least one item, in walking order.
std::vector<Select*> collectSelects(juce::Component& root);
// Every showing, enabled button, in walking order; weak references, since
// pressing one may delete others.
std::vector<juce::Component::SafePointer<juce::Button>> collectButtons(juce::Component& root);

}  // namespace lr8::gui
