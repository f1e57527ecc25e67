/*
 * Turns the model's automatable parameters into a grouped list, and that list into a popup menu
 * with one submenu per group. The menu's result goes back through idFor, which must be asked on
 * the same list the menu was built from, since the numbers are positions in it.
 */
#include "gui/automation/parameter_list.h"

#include <algorithm>

#include "session/lyrane.h"

namespace lr8::gui {

std::string ParameterList::idFor(int menuResult) const {
    // JUCE returns 0 for a dismissed menu, which gives the empty id here.
    if (menuResult < 1 || menuResult > static_cast<int>(ids.size())) return {};
    return ids[static_cast<std::size_t>(menuResult - 1)];
}

ParameterList parameterList(const app::Lyrane& model) {
    ParameterList list;
    for (const std::string& id : model.automatableIds) {
        const auto entry = model.automatableParams.find(id);
        if (entry == model.automatableParams.end()) continue;
        const bool hasLane = std::any_of(model.lanes.begin(), model.lanes.end(),
                                         [&id](const app::LaneInfo& lane) { return lane.id == id; });
        const juce::String group(entry->second.group);
        auto it = std::find_if(list.groups.begin(), list.groups.end(),
                               [&group](const ParameterList::Group& g) { return g.name == group; });
        if (it == list.groups.end()) it = list.groups.insert(list.groups.end(), {group, {}});
        // The id goes in before the size is read: the third id gets menuId 3, and idFor(3) reads
        // ids[2].
        list.ids.push_back(id);
        it->items.push_back({static_cast<int>(list.ids.size()), juce::String(entry->second.label), !hasLane});
    }
    return list;
}

juce::PopupMenu parameterMenu(const ParameterList& list) {
    juce::PopupMenu menu;
    for (const ParameterList::Group& group : list.groups) {
        juce::PopupMenu sub;
        for (const ParameterList::Item& item : group.items) sub.addItem(item.menuId, item.label, item.enabled, false);
        menu.addSubMenu(group.name, sub, true);
    }
    return menu;
}

}  // namespace lr8::gui
