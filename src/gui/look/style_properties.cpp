/*
 * Looks up style values in a component's property set, where presence alone makes hasStyle true,
 * even for a stored false or 0.
 */
#include "gui/look/style_properties.h"

namespace lr8::gui {

double styleNumber(const juce::Component& component, const juce::Identifier& name, double fallback) {
    const juce::var* value = component.getProperties().getVarPointer(name);
    return value != nullptr ? static_cast<double>(*value) : fallback;
}

bool hasStyle(const juce::Component& component, const juce::Identifier& name) {
    return component.getProperties().contains(name);
}

}  // namespace lr8::gui
