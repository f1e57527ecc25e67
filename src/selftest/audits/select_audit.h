#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "selftest/self_test_runner.h"

namespace lr8::gui {

class Select;

// The round trip of every value menu: each item picked through the menu's
// on-select callback, the page refreshed from the model, and the menu must
// still show the item picked. A menu that is disabled, or shows a fixed
// caption while nothing is selected (an action menu), is left alone; every
// menu picked is put back to the item it showed. Message thread.
struct SelectAudit {
    int selects = 0;          // the menus looked at
    juce::StringArray faults;  // one text per pick that did not stay shown
};

// `refreshAll` brings every control in line with the model (it takes the
// model lock itself).
SelectAudit auditSelects(const std::vector<Select*>& selects, const std::function<void()>& refreshAll);

namespace steps {
// Every showing menu of the page audited, each pick followed by a refresh of
// every section; the faults joined by "; ".
juce::String selectAudit(SelfTestRunner& runner);
}  // namespace steps

}  // namespace lr8::gui
