#pragma once

#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

namespace lr8::app {
class Lyrane;
}

namespace lr8::gui {

// The automation panel's list of automatable parameters, one submenu per
// group. Item ids count 1, 2, 3 ... through the whole list; a parameter that
// already has a lane is listed but cannot be picked.
struct ParameterList {
    struct Item {
        int menuId = 0;
        juce::String label;
        bool enabled = true;
    };
    struct Group {
        juce::String name;
        std::vector<Item> items;
    };
    std::vector<std::string> ids;  // ids[menuId - 1]
    std::vector<Group> groups;     // in order of first appearance

    // The parameter id a menu result picks, or empty.
    std::string idFor(int menuResult) const;
};

// From the model's automatable parameters in their order; ids without an
// entry are left out. Model lock held by the caller.
ParameterList parameterList(const app::Lyrane& model);

juce::PopupMenu parameterMenu(const ParameterList& list);

}  // namespace lr8::gui
