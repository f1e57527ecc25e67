#include "selftest/audits/select_audit.h"

#include <cxxabi.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <typeinfo>

#include "gui/kit/select.h"
#include "gui/page/lyrane_view.h"
#include "selftest/steps/step_support.h"
#include "selftest/tools/finders.h"

namespace lr8::gui {

namespace {

// The class name of the component that holds the menu, as a person reads it.
juce::String ownerName(const Select& select) {
    const juce::Component* owner = select.getParentComponent();
    if (owner == nullptr) return "(no owner)";
    const char* mangled = typeid(*owner).name();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                               &std::free);
    return status == 0 && readable ? juce::String(readable.get()) : juce::String(mangled);
}

// "<owner> [<first item>..]: " names a menu in a fault.
juce::String menuName(const Select& select) { return ownerName(select) + " [" + select.getItemText(0) + "..]: "; }

bool isValueMenu(const Select& select) {
    return select.isEnabled() && select.getTextWhenNothingSelected().isEmpty();
}

void pick(Select& select, int id, const std::function<void()>& refreshAll) {
    select.onSelect(id);
    refreshAll();
}

void auditOne(juce::Component::SafePointer<Select> select, const std::function<void()>& refreshAll,
              juce::StringArray& faults) {
    const int noted = select->getSelectedId();
    if (!isValueMenu(*select)) return;
    if (!select->onSelect) {
        // Without a callback the menu can neither be picked nor put back.
        if (noted != 0) faults.add(menuName(*select) + "no on-select callback");
        return;
    }
    for (int i = 0; select != nullptr && i < select->getNumItems(); ++i) {
        const int id = select->getItemId(i);
        if (id == 0) continue;
        pick(*select, id, refreshAll);
        if (select == nullptr) return;
        if (const int shown = select->getSelectedId(); shown != id)
            faults.add(menuName(*select) + select->getItemText(i) + " -> " + juce::String(shown));
    }
    if (select != nullptr && noted != 0) pick(*select, noted, refreshAll);
}

}  // namespace

SelectAudit auditSelects(const std::vector<Select*>& selects, const std::function<void()>& refreshAll) {
    // A pick may rebuild a panel: each menu is held weakly until its turn.
    std::vector<juce::Component::SafePointer<Select>> held(selects.begin(), selects.end());
    SelectAudit audit;
    audit.selects = static_cast<int>(selects.size());
    for (const auto& select : held)
        if (select != nullptr) auditOne(select, refreshAll, audit.faults);
    return audit;
}

namespace steps {

juce::String selectAudit(SelfTestRunner& runner) {
    const SelectAudit audit =
        auditSelects(collectSelects(runner.getView()), [&runner] { refreshEverySection(runner); });
    std::cout << "INFO  " << audit.selects << " selects" << std::endl;
    return audit.faults.joinIntoString("; ");
}

}  // namespace steps

}  // namespace lr8::gui
